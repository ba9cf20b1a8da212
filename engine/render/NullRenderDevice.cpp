/*
 * Stands in for a real backend by handing out texture ids and counting draw calls and triangles,
 * without producing pixels.
 */
#include "engine/render/NullRenderDevice.h"

namespace tb {

TextureId NullRenderDevice::createTexture(const Image& image) {
    if (image.empty()) return 0;
    const TextureId id = nextId_++;
    textures_[id] = PixelSize{image.width, image.height};
    return id;
}

PixelSize NullRenderDevice::textureSize(TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? PixelSize{} : it->second;
}

void NullRenderDevice::beginFrame(Color) {
    drawCalls_ = 0;
    triangles_ = 0;
}

void NullRenderDevice::drawTriangles(TextureId, const Vertex* vertices, int vertexCount, const int* indices,
                                     int indexCount) {
    if (!vertices || vertexCount <= 0) return;
    ++drawCalls_;
    // Without indices the vertices themselves form the triangles: 4 vertices with 6 indices count
    // as 2, and so do 6 vertices alone.
    triangles_ += (indices && indexCount > 0 ? indexCount : vertexCount) / 3;
}

std::unique_ptr<RenderDevice> makeNullRenderDevice(int width, int height) {
    return std::make_unique<NullRenderDevice>(width, height);
}

}  // namespace tb

#pragma once

#include <unordered_map>

#include "engine/render/RenderDevice.h"

namespace tb {

// Draws nothing, but keeps the books a test or a headless run may want to check: which textures
// exist and how much was drawn in the last frame.
class NullRenderDevice : public RenderDevice {
public:
    NullRenderDevice(int width, int height) : width_(width), height_(height) {}

    int width() const override { return width_; }
    int height() const override { return height_; }
    TextureId createTexture(const Image& image) override;
    void destroyTexture(TextureId id) override { textures_.erase(id); }
    PixelSize textureSize(TextureId id) const override;
    void beginFrame(Color clear) override;
    void drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override;
    void setClipRect(std::optional<PixelRect>) override {}
    void endFrame() override {}
    bool readPixels(Image&) override { return false; }
    std::string backendName() const override { return "null"; }

    int liveTextureCount() const { return static_cast<int>(textures_.size()); }
    // Counted since the last beginFrame, so they still hold after endFrame.
    int drawCalls() const { return drawCalls_; }
    int triangles() const { return triangles_; }

private:
    int width_, height_;
    std::unordered_map<TextureId, PixelSize> textures_;
    TextureId nextId_ = 1;
    int drawCalls_ = 0, triangles_ = 0;
};

}  // namespace tb

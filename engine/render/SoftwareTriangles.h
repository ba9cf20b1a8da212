#pragma once

#include <vector>

#include "engine/render/RenderDevice.h"

namespace tb {

// SDL's software renderer (2.26) fills a triangle with 32-bit sums: twice its area, counted in half
// pixels, times its largest texel coordinate (1 without a texture) must stay below 2^31. Past that a
// large upscaled sprite comes out wrapped around a seam, reads outside its texture, or vanishes;
// GPU renderers have no such limit.

// Whether any triangle of the mesh is over the limit for a texture of that size ({0, 0}: none).
// False when an index is out of range, so the mesh reaches SDL as it is and SDL reports it.
bool overSoftwareTriangleLimit(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                               PixelSize texture);

// The same picture as a mesh whose triangles are all within the limit: those over it are halved
// across their longest edge until they fit, and pieces lying wholly outside `bounds` (the output,
// in pixels) are left out, so a huge sprite mostly off-screen costs no more than one on it.
// Triangles within the limit are passed on unchanged. The renderer truncates texel coordinates at
// every corner, so inside a split sprite the picture may shift by up to a texel. indices may be null (every three vertices
// make a triangle); the result is always indexed.
void splitForSoftwareTriangleLimit(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                                   PixelSize texture, PixelRect bounds, std::vector<Vertex>& outVertices,
                                   std::vector<int>& outIndices);

}  // namespace tb

#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace tb {

// SDL's software renderer (2.26) does not fill every triangle list as triangles: two triangles in
// a row that share an edge and make an upright rectangle of one colour become a copy of a texture
// rectangle (or a filled rectangle without a texture). A copy whose size differs from its texel
// rectangle is scaled, and a scaled copy cut by a clip rectangle samples its texture differently
// from the same copy drawn whole. A frame drawn again only in part must know which those are.
struct SoftwareQuad {
    int a = 0, b = 0;                  // the top-left and bottom-right corners (vertex indices)
    PixelRect texels;                  // the texture rectangle, as SDL takes it (clamped to the texture)
    PixelRect pixels;                  // where it lands, as SDL rounds it
    bool flipped = false;              // drawn mirrored, by another path
    bool scaled() const { return texels.w != pixels.w || texels.h != pixels.h; }
};

struct SoftwareQuadScan {
    std::vector<SoftwareQuad> copies;  // textured rectangles that become copies
    bool triangles = false;            // some of the list is filled as triangles
    bool fills = false;                // some rectangle is filled with its colour
    bool known = true;                 // false for lists without indices: SDL guesses those
    // Everything drawn, in SDL's order: i >= 0 is copies[i], i < 0 is triangleList[-1 - i] (vertex
    // indices). Rectangles filled with their colour are not in it.
    std::vector<int> order;
    std::vector<std::array<int, 3>> triangleList;
};

// colors are the vertex colours as the bytes handed to SDL (r, g, b, a). texture {0, 0}: none.
SoftwareQuadScan scanSoftwareQuads(const Vertex* vertices, const uint32_t* colors, int vertexCount,
                                   const int* indices, int indexCount, PixelSize texture);

}  // namespace tb

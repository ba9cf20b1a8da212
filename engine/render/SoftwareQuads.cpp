/*
 * Sorts an indexed triangle list into texture copies, colour fills and plain triangles, without
 * drawing anything. One pass keeps a single triangle waiting: the next one either completes a
 * rectangle with it, which uses up both, or pushes it out as a triangle and waits in its place.
 * Copies and triangles share one order, while fills only raise a flag.
 */
#include "engine/render/SoftwareQuads.h"

#include <algorithm>

namespace tb {

// Follows SDL 2.26's SDL_SW_RenderGeometryRaw and SDL_RenderCopyF step by step, comparisons and
// float-to-int truncations included: the point is to agree with it on every list.
SoftwareQuadScan scanSoftwareQuads(const Vertex* vertices, const uint32_t* colors, int vertexCount,
                                   const int* indices, int indexCount, PixelSize texture) {
    SoftwareQuadScan scan;
    if (!indices) {
        scan.known = false;
        return scan;
    }
    for (int i = 0; i < indexCount; ++i)
        if (indices[i] < 0 || indices[i] >= vertexCount) {
            scan.known = false;   // SDL refuses the list
            return scan;
        }
    const bool textured = texture.width > 0 && texture.height > 0;
    // The waiting triangle; -1 in the first slot means none, a value the check above rules out for
    // real indices.
    int prev[3] = {-1, -1, -1};
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const int k[3] = {indices[i], indices[i + 1], indices[i + 2]};
        if (prev[0] == -1) {
            std::copy(k, k + 3, prev);
            continue;
        }
        int shared = 0;
        // Counts corners of the waiting triangle found in this one: {0, 1, 2} then {0, 2, 3} gives
        // 2, a common edge. The same triangle twice gives 3 and is no rectangle.
        for (int p : prev) shared += (p == k[0] || p == k[1] || p == k[2]) ? 1 : 0;
        bool quad = shared == 2;
        int A = -1, B = -1, C = -1, C2 = -1;
        if (quad) {
            const float x0 = vertices[k[0]].x, y0 = vertices[k[0]].y, x1 = vertices[k[1]].x, y1 = vertices[k[1]].y;
            const float x2 = vertices[k[2]].x, y2 = vertices[k[2]].y;
            if (x0 <= x1 && y0 <= y1) A = (x0 <= x2 && y0 <= y2) ? k[0] : k[2];
            else A = (x1 <= x2 && y1 <= y2) ? k[1] : k[2];
            if (x0 >= x1 && y0 >= y1) B = (x0 >= x2 && y0 >= y2) ? k[0] : k[2];
            else B = (x1 >= x2 && y1 >= y2) ? k[1] : k[2];
            // The corners off the diagonal A-B, one from each triangle. With vertices 0 to 3 at
            // (0, 0), (10, 0), (10, 10), (0, 10) and triangles {0, 1, 2}, {0, 2, 3}: A is 0, B is
            // 2, C is 3, C2 is 1.
            C = (k[0] != A && k[0] != B) ? k[0] : (k[1] != A && k[1] != B) ? k[1] : k[2];
            C2 = (prev[0] != A && prev[0] != B) ? prev[0] : (prev[1] != A && prev[1] != B) ? prev[1] : prev[2];
            const Vertex &a = vertices[A], &b = vertices[B];
            for (int corner : {C, C2}) {
                const Vertex& c = vertices[corner];
                if (!((a.x == c.x && b.y == c.y) || (a.y == c.y && b.x == c.x))) quad = false;
            }
        }
        if (quad && !(colors[A] == colors[B] && colors[A] == colors[C] && colors[A] == colors[C2])) quad = false;
        if (!quad) {
            scan.triangles = true;   // the previous triangle goes out as a triangle
            scan.order.push_back(-1 - static_cast<int>(scan.triangleList.size()));
            scan.triangleList.push_back({prev[0], prev[1], prev[2]});
            std::copy(k, k + 3, prev);
            continue;
        }
        prev[0] = -1;
        if (!textured) {   // a filled rectangle
            scan.fills = true;
            continue;
        }
        const Vertex &a = vertices[A], &b = vertices[B];
        PixelRect s;
        s.x = static_cast<int>(a.u * static_cast<float>(texture.width));
        s.y = static_cast<int>(a.v * static_cast<float>(texture.height));
        s.w = static_cast<int>(b.u * static_cast<float>(texture.width) - static_cast<float>(s.x));
        s.h = static_cast<int>(b.v * static_cast<float>(texture.height) - static_cast<float>(s.y));
        if (s.w == 0 || s.h == 0) {   // SDL fills it as a rectangle of the vertex colour
            scan.fills = true;
            continue;
        }
        SoftwareQuad q;
        q.a = A;
        q.b = B;
        q.flipped = s.w < 0 || s.h < 0;
        const float dw = b.x - a.x, dh = b.y - a.y;
        // The size truncates the difference, not the two corners: x from 0.5 to 10.25 is 9 wide,
        // though the corners truncate to 0 and 10.
        q.pixels = PixelRect{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(dw), static_cast<int>(dh)};
        if (!q.flipped) {
            // SDL_RenderCopyF clamps the texel rectangle to the texture.
            const int x0 = std::max(s.x, 0), y0 = std::max(s.y, 0);
            // Only the texels shrink: x -2 and width 10 become 0 and 8, while pixels keeps its
            // width, so scaled() can turn true.
            const int x1 = std::min(s.x + s.w, texture.width), y1 = std::min(s.y + s.h, texture.height);
            s = PixelRect{x0, y0, x1 - x0, y1 - y0};
            if (s.w <= 0 || s.h <= 0) continue;   // nothing drawn
        }
        q.texels = s;
        scan.order.push_back(static_cast<int>(scan.copies.size()));
        scan.copies.push_back(q);
    }
    if (prev[0] != -1) {
        scan.triangles = true;
        // The last waiting triangle has no partner left. The size is read before the push, so
        // triangle 0 is stored as -1 and triangle 1 as -2.
        scan.order.push_back(-1 - static_cast<int>(scan.triangleList.size()));
        scan.triangleList.push_back({prev[0], prev[1], prev[2]});
    }
    return scan;
}

}  // namespace tb

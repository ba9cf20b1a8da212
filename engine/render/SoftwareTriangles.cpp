#include "engine/render/SoftwareTriangles.h"

#include <algorithm>
#include <cmath>

namespace tb {

namespace {

// The renderer truncates positions to whole pixels and keeps them in half pixels; texel coordinates
// are truncated too. Doubles, so positions far beyond the int range still compare sensibly.
constexpr double kLimit = 2147483648.0;  // 2^31
// At least 2: without a texture the same sums hold barycentric weights, which reach past the area
// itself at the corners of the triangle's bounding box.
constexpr double kMinTexel = 2;
// Enough halvings for a world-sized sprite seen up close; pieces off the output never get this far.
constexpr int kMaxDepth = 28;

double halfPixels(float v) { return std::trunc(static_cast<double>(v)) * 2; }

double texel(const Vertex& v, PixelSize texture) {
    return std::max(std::abs(std::trunc(static_cast<double>(v.u) * texture.width)),
                    std::abs(std::trunc(static_cast<double>(v.v) * texture.height)));
}

bool withinLimit(const Vertex& a, const Vertex& b, const Vertex& c, PixelSize texture) {
    const double ax = halfPixels(a.x), ay = halfPixels(a.y);
    const double cross = std::abs((halfPixels(b.x) - ax) * (halfPixels(c.y) - ay) -
                                  (halfPixels(b.y) - ay) * (halfPixels(c.x) - ax));
    const double largest = std::max({kMinTexel, texel(a, texture), texel(b, texture), texel(c, texture)});
    return cross * largest < kLimit;
}

// Also true for a position that is not a number, which has nowhere to be drawn.
bool outside(const Vertex& a, const Vertex& b, const Vertex& c, PixelRect bounds) {
    for (const Vertex* v : {&a, &b, &c})
        if (!std::isfinite(v->x) || !std::isfinite(v->y)) return true;
    const auto [minX, maxX] = std::minmax({a.x, b.x, c.x});
    const auto [minY, maxY] = std::minmax({a.y, b.y, c.y});
    return maxX < static_cast<float>(bounds.x) || minX > static_cast<float>(bounds.x + bounds.w) ||
           maxY < static_cast<float>(bounds.y) || minY > static_cast<float>(bounds.y + bounds.h);
}

Vertex midpoint(const Vertex& a, const Vertex& b) {
    auto mid = [](float p, float q) { return (p + q) * 0.5f; };
    return Vertex{mid(a.x, b.x),
                  mid(a.y, b.y),
                  Color{mid(a.color.r, b.color.r), mid(a.color.g, b.color.g), mid(a.color.b, b.color.b),
                        mid(a.color.a, b.color.a)},
                  mid(a.u, b.u),
                  mid(a.v, b.v)};
}

float lengthSquared(const Vertex& a, const Vertex& b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}

// Calls visit with each triangle's three vertex numbers; false at the first index out of range.
template <class Visit> bool eachTriangle(int vertexCount, const int* indices, int indexCount, Visit&& visit) {
    const int n = indices ? indexCount : vertexCount;
    for (int i = 0; i + 2 < n; i += 3) {
        int k[3] = {i, i + 1, i + 2};
        if (indices) {
            for (int& j : k) {
                j = indices[j];
                if (j < 0 || j >= vertexCount) return false;
            }
        }
        visit(k);
    }
    return true;
}

}  // namespace

bool overSoftwareTriangleLimit(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                               PixelSize texture) {
    bool over = false;
    const bool valid = eachTriangle(vertexCount, indices, indexCount, [&](const int* k) {
        over = over || !withinLimit(vertices[k[0]], vertices[k[1]], vertices[k[2]], texture);
    });
    return valid && over;
}

void splitForSoftwareTriangleLimit(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                                   PixelSize texture, PixelRect bounds, std::vector<Vertex>& outVertices,
                                   std::vector<int>& outIndices) {
    outVertices.assign(vertices, vertices + vertexCount);
    outIndices.clear();
    struct Piece {
        Vertex a, b, c;
        int depth;
    };
    std::vector<Piece> pending;
    eachTriangle(vertexCount, indices, indexCount, [&](const int* k) {
        if (withinLimit(vertices[k[0]], vertices[k[1]], vertices[k[2]], texture)) {
            outIndices.insert(outIndices.end(), {k[0], k[1], k[2]});
            return;
        }
        pending.push_back({vertices[k[0]], vertices[k[1]], vertices[k[2]], 0});
        while (!pending.empty()) {
            const Piece p = pending.back();
            pending.pop_back();
            if (outside(p.a, p.b, p.c, bounds)) continue;
            if (withinLimit(p.a, p.b, p.c, texture)) {
                const int first = static_cast<int>(outVertices.size());
                outVertices.insert(outVertices.end(), {p.a, p.b, p.c});
                outIndices.insert(outIndices.end(), {first, first + 1, first + 2});
                continue;
            }
            // Still over the limit this deep, it is not a picture anyone can see: dropped rather
            // than drawn from outside its texture.
            if (p.depth >= kMaxDepth) continue;
            // Across the longest edge, so the pieces stay well shaped; same winding as the whole.
            const float ab = lengthSquared(p.a, p.b), bc = lengthSquared(p.b, p.c), ca = lengthSquared(p.c, p.a);
            if (ab >= bc && ab >= ca) {
                const Vertex m = midpoint(p.a, p.b);
                pending.push_back({p.a, m, p.c, p.depth + 1});
                pending.push_back({m, p.b, p.c, p.depth + 1});
            } else if (bc >= ca) {
                const Vertex m = midpoint(p.b, p.c);
                pending.push_back({p.b, m, p.a, p.depth + 1});
                pending.push_back({m, p.c, p.a, p.depth + 1});
            } else {
                const Vertex m = midpoint(p.c, p.a);
                pending.push_back({p.c, m, p.b, p.depth + 1});
                pending.push_back({m, p.a, p.b, p.depth + 1});
            }
        }
    });
}

}  // namespace tb

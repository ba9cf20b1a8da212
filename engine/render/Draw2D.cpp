/*
 * Builds triangle lists for flat 2D shapes and hands them to a RenderDevice. Smooth shapes share
 * one per-thread Mesh: a public function takes it emptied from scratch(), addConvex or addStrip
 * append vertices and indices, and a single draw submits the lot. The smoothing comes from
 * interpolation between full-colour vertices just inside the true edge and alpha-0 vertices just
 * outside it. Point lists from callers pass through distinctPoints first, because the builders
 * normalise edge directions and a zero-length edge has none. drawQuad and fillRect bypass the mesh
 * and send four corners directly.
 */
#include "engine/render/Draw2D.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Path.h"

namespace tb {

namespace {

constexpr float kFringe = 0.5f;  // half the anti-aliasing fringe: it straddles the true edge

// Reused across calls: ropes and trails are redrawn every frame and should not allocate each time.
struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<int> indices;

    void clear() {
        vertices.clear();
        indices.clear();
    }
    // Returns the new vertex's index for use in triangle(). u and v stay 0 because draw() submits
    // the mesh with texture 0.
    int add(glm::vec2 p, Color c) {
        vertices.push_back(Vertex{p.x, p.y, c, 0, 0});
        return static_cast<int>(vertices.size()) - 1;
    }
    void triangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }
    // Corners go in order around the quad, which is split along the a-c diagonal.
    void quad(int a, int b, int c, int d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    void draw(RenderDevice& device) {
        // A shape the builders reject, such as a polygon of fewer than three points, leaves no
        // indices, and the device is not called.
        if (!indices.empty()) {
            device.drawTriangles(0, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                                 static_cast<int>(indices.size()));
        }
    }
};

// Every call on a thread returns the same mesh, emptied but with its capacity kept. Take it once
// per shape and draw it before anything else calls scratch(), or the geometry gathered so far is
// lost.
Mesh& scratch() {
    thread_local Mesh mesh;
    mesh.clear();
    return mesh;
}

// Keeps r, g and b so that interpolation across the fringe changes alpha alone and does not shift
// the colour.
Color transparent(Color c) { return {c.r, c.g, c.b, 0}; }

glm::vec2 perpendicular(glm::vec2 d) { return {-d.y, d.x}; }

// Offset direction at a corner between two edges: unit normals averaged and lengthened so both
// offset edges stay parallel to the originals; capped so needle-sharp corners stay bounded.
glm::vec2 miterOffset(glm::vec2 n0, glm::vec2 n1) {
    glm::vec2 mid = n0 + n1;
    const float len = glm::length(mid);
    // Opposite normals, where the line doubles back on itself, cancel out and leave no direction
    // to normalise.
    if (len < 1e-6f) return n0;
    mid /= len;
    // For normals (0,-1) and (1,0) the cosine is about 0.707, so the result is (1,-1), about 1.41
    // long. The lower bound on the cosine keeps the length at or below kMiterLimit.
    const float cosHalf = std::max(glm::dot(mid, n0), 1.f / kMiterLimit);
    return mid / cosHalf;
}

// Fills a convex polygon with a fading fringe: a fan over the inner contour and a strip of quads
// from it to the outer one.
void addConvex(Mesh& mesh, std::span<const glm::vec2> pts, Color color) {
    const size_t n = pts.size();
    if (n < 3) return;
    float area = 0;
    glm::vec2 centroid{0, 0};
    for (size_t i = 0; i < n; ++i) {
        // The sum is twice the signed area, and just its sign is used, to tell the winding. The
        // square (0,0), (1,0), (1,1), (0,1) gives +2, and its first edge then gets the outward
        // normal (0,-1).
        area += pts[i].x * pts[(i + 1) % n].y - pts[(i + 1) % n].x * pts[i].y;
        centroid += pts[i];
    }
    centroid /= static_cast<float>(n);
    const float outward = area > 0 ? 1.f : -1.f;  // turns a left-hand normal into an outward one

    const int first = static_cast<int>(mesh.vertices.size());
    const int centre = mesh.add(centroid, color);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 p = pts[i];
        // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at i =
        // 0.
        const glm::vec2 prev = pts[(i + n - 1) % n], next = pts[(i + 1) % n];
        const glm::vec2 d0 = glm::normalize(p - prev), d1 = glm::normalize(next - p);
        const glm::vec2 n0 = -perpendicular(d0) * outward, n1 = -perpendicular(d1) * outward;
        const glm::vec2 off = miterOffset(n0, n1) * kFringe;
        // Never pull the inner contour past the centre: tiny shapes would turn inside out.
        const glm::vec2 toCentre = centroid - p;
        const glm::vec2 inner = glm::length(off) < glm::length(toCentre) ? p - off : centroid;
        mesh.add(inner, color);
        mesh.add(p + off, transparent(color));
    }
    for (size_t i = 0; i < n; ++i) {
        // After the centre vertex each corner owns two vertices, inner then outer, so corner i
        // starts at first + 1 + 2i. The modulo joins the last corner back to the first. Changing
        // the order of the add calls above breaks this arithmetic.
        const int in0 = first + 1 + static_cast<int>(2 * i), out0 = in0 + 1;
        const int in1 = first + 1 + static_cast<int>(2 * ((i + 1) % n)), out1 = in1 + 1;
        mesh.triangle(centre, in0, in1);
        mesh.quad(in0, out0, out1, in1);
    }
}

// A line strip with a fringe on both sides; joins are mitred (or bevel-capped by the limit).
void addStrip(Mesh& mesh, std::span<const glm::vec2> pts, float width, Color color, bool closed) {
    const size_t n = pts.size();
    if (n < 2) return;
    // Two points enclose nothing, and closing them would lay a second segment over the first.
    if (closed && n < 3) closed = false;
    const float drawn = std::max(width, 1.f);
    // A line thinner than a pixel keeps a drawn width of 1 and pays in alpha: width 0.25 is drawn
    // 1 wide at a quarter of the colour's alpha.
    const Color c{color.r, color.g, color.b, color.a * std::min(width, 1.f)};
    // Width 4 gives full colour out to 1.5 and a fade ending at 2.5 from the centre line. At width
    // 1 the core is 0, so the two inner vertices meet and the line is all fringe.
    const float core = drawn * 0.5f - kFringe, edge = drawn * 0.5f + kFringe;

    const int first = static_cast<int>(mesh.vertices.size());
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 normal;
        const bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
        // At the ends of an open strip one of these wraps to the far end of the line; hasPrev and
        // hasNext keep that one out of the normal.
        const glm::vec2 prev = pts[(i + n - 1) % n], next = pts[(i + 1) % n];
        if (hasPrev && hasNext) {
            normal = miterOffset(perpendicular(glm::normalize(pts[i] - prev)),
                                 perpendicular(glm::normalize(next - pts[i])));
        } else if (hasNext) {
            normal = perpendicular(glm::normalize(next - pts[i]));
        } else {
            normal = perpendicular(glm::normalize(pts[i] - prev));
        }
        mesh.add(pts[i] + normal * edge, transparent(c));
        mesh.add(pts[i] + normal * core, c);
        mesh.add(pts[i] - normal * core, c);
        mesh.add(pts[i] - normal * edge, transparent(c));
    }
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        // Each point owns four vertices running across the line, so a segment is three quads
        // between matching rows: fringe, core, fringe.
        const int a = first + static_cast<int>(4 * i), b = first + static_cast<int>(4 * ((i + 1) % n));
        for (int k = 0; k < 3; ++k) mesh.quad(a + k, b + k, b + k + 1, a + k + 1);
    }
}

// Consecutive duplicates have no direction and would make NaN normals. The result lives in a
// per-thread buffer until the next call.
std::vector<glm::vec2>& distinctPoints(std::span<const glm::vec2> points) {
    thread_local std::vector<glm::vec2> out;
    out.clear();
    for (glm::vec2 p : points) {
        // The distance is taken from the last point kept, not the last one seen, so a run of tiny
        // steps still yields a point once it has moved far enough in total.
        if (out.empty() || glm::distance(out.back(), p) > 1e-3f) out.push_back(p);
    }
    return out;
}

}  // namespace

void drawQuad(RenderDevice& device, TextureId texture, const std::array<glm::vec2, 4>& corners, UvRect uv,
              Color tint) {
    const Vertex v[4] = {{corners[0].x, corners[0].y, tint, uv.u0, uv.v0},
                         {corners[1].x, corners[1].y, tint, uv.u1, uv.v0},
                         {corners[2].x, corners[2].y, tint, uv.u1, uv.v1},
                         {corners[3].x, corners[3].y, tint, uv.u0, uv.v1}};
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    device.drawTriangles(texture, v, 4, kIndices, 6);
}

void fillRect(RenderDevice& device, float x, float y, float w, float h, Color color) {
    if (w <= 0 || h <= 0) return;
    drawQuad(device, 0, {glm::vec2{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, UvRect{}, color);
}

void fillCircle(RenderDevice& device, glm::vec2 centre, float radius, Color color) {
    if (radius <= 0) return;
    const Path::Contour ring = Path::ellipse(centre, radius, radius, Path::kFastTolerance);
    Mesh& mesh = scratch();
    addConvex(mesh, ring, color);
    mesh.draw(device);
}

void strokeCircle(RenderDevice& device, glm::vec2 centre, float radius, float width, Color color) {
    if (radius <= 0 || width <= 0) return;
    const Path::Contour ring = Path::ellipse(centre, radius, radius, Path::kFastTolerance);
    Mesh& mesh = scratch();
    addStrip(mesh, ring, width, color, true);
    mesh.draw(device);
}

void fillConvexPolygon(RenderDevice& device, std::span<const glm::vec2> points, Color color) {
    const std::vector<glm::vec2>& pts = distinctPoints(points);
    Mesh& mesh = scratch();
    addConvex(mesh, pts, color);
    mesh.draw(device);
}

void drawPolyline(RenderDevice& device, std::span<const glm::vec2> points, float width, Color color,
                  LineJoin join, bool closed) {
    if (width <= 0) return;
    std::vector<glm::vec2>& pts = distinctPoints(points);
    // A caller may close the loop by repeating the first point. Left in, it would make the closing
    // edge zero-length, so it goes before n is read: (0,0), (9,0), (9,9), (0,0) becomes three
    // points and three segments.
    if (closed && pts.size() > 2 && glm::distance(pts.front(), pts.back()) <= 1e-3f) pts.pop_back();
    const size_t n = pts.size();
    if (n < 2) return;
    if (n < 3) closed = false;
    Mesh& mesh = scratch();
    if (join == LineJoin::Miter) {
        addStrip(mesh, pts, width, color, closed);
    } else {
        // Each segment on its own; a disc (Round) or nothing (Bevel) fills the gap at the joint.
        const size_t segments = closed ? n : n - 1;
        for (size_t i = 0; i < segments; ++i) {
            const glm::vec2 seg[2] = {pts[i], pts[(i + 1) % n]};
            addStrip(mesh, seg, width, color, false);
        }
        // The same minimum width and fade that addStrip applies, so the joint pieces match the
        // segments they connect.
        const float hw = std::max(width, 1.f) * 0.5f;
        const Color c{color.r, color.g, color.b, color.a * std::min(width, 1.f)};
        // An open line has joints at its inner points alone: with four points, i runs over 1 and
        // 2. A closed one has a joint at every point.
        for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
            const glm::vec2 p = pts[i];
            if (join == LineJoin::Round) {
                addConvex(mesh, Path::ellipse(p, hw, hw, Path::kFastTolerance), c);
                continue;
            }
            // Bevel: the triangle between the two segment ends on the outer side of the turn.
            const glm::vec2 d0 = glm::normalize(p - pts[(i + n - 1) % n]),
                            d1 = glm::normalize(pts[(i + 1) % n] - p);
            const float cross = d0.x * d1.y - d0.y * d1.x;
            // The directions are parallel here, so the wedge would have no area.
            if (std::abs(cross) < 1e-6f) continue;
            // Picks the outer side of the turn. Going (1,0) then (0,1) gives cross = 1 and side =
            // -1, so the wedge corners lie at p + (0,-hw) and p + (hw,0), the outer ends of the
            // two segments.
            const float side = cross > 0 ? -1.f : 1.f;
            const glm::vec2 wedge[3] = {p, p + perpendicular(d0) * side * hw,
                                        p + perpendicular(d1) * side * hw};
            addConvex(mesh, wedge, c);
        }
    }
    mesh.draw(device);
}

void drawRoundedRect(RenderDevice& device, float x, float y, float w, float h, float radius, Color fill,
                     Color outline, float outlineWidth) {
    if (w <= 0 || h <= 0) return;
    Mesh& mesh = scratch();
    if (fill.a > 0) addConvex(mesh, Path::roundedRect(x, y, w, h, radius, Path::kFastTolerance), fill);
    if (outline.a > 0 && outlineWidth > 0) {
        // Half the outline's width, after limiting that width to half the shorter side so the
        // inset rectangle cannot turn negative. A 100 x 20 box with outline 4 gives half = 2: a 96
        // x 16 centre line whose stroke reaches back out to the box's edge.
        const float half = std::min(outlineWidth, std::min(w, h) * 0.5f) * 0.5f;
        const Path::Contour inset = Path::roundedRect(x + half, y + half, w - 2 * half, h - 2 * half,
                                                      std::max(radius - half, 0.f), Path::kFastTolerance);
        // Appended after the fill in the same mesh, so the outline is drawn over it.
        addStrip(mesh, inset, half * 2, outline, true);
    }
    mesh.draw(device);
}

}  // namespace tb

#include "engine/physics/SafeBox2D.h"

#include "engine/core/WorldBounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tb {

b2Vec2 safePoint(glm::vec2 p) {
    const glm::vec2 c = clampToWorld(p);
    return {c.x, c.y};
}

float safeRadians(float degrees) {
    if (!std::isfinite(degrees)) return 0;
    // In double: a float's remainder of a huge angle has no precision left to give.
    return static_cast<float>(
        std::remainder(static_cast<double>(degrees) * std::numbers::pi / 180, 2 * std::numbers::pi));
}

float safeAmount(float v) { return std::max(clampToWorld(v), 0.f); }

std::string polygonProblem(const b2Vec2* points, int count) {
    if (count < 3 || count > b2_maxPolygonVertices)
        return "a polygon needs 3 to " + std::to_string(b2_maxPolygonVertices) + " points";
    for (int i = 0; i < count; ++i)
        if (!points[i].IsValid()) return "a point is not a finite number";
    // Welding, as b2PolygonShape::Set does it.
    b2Vec2 ps[b2_maxPolygonVertices];
    int n = 0;
    const float weld = 0.5f * b2_linearSlop;
    for (int i = 0; i < count; ++i) {
        bool unique = true;
        for (int j = 0; j < n && unique; ++j) unique = b2DistanceSquared(points[i], ps[j]) >= weld * weld;
        if (unique) ps[n++] = points[i];
    }
    if (n < 3) return "its points lie closer together than Box2D can tell apart";
    // The gift-wrapping hull, as b2PolygonShape::Set builds it: collinear points drop out.
    int i0 = 0;
    for (int i = 1; i < n; ++i)
        if (ps[i].x > ps[i0].x || (ps[i].x == ps[i0].x && ps[i].y < ps[i0].y)) i0 = i;
    int hull[b2_maxPolygonVertices];
    int m = 0;
    for (int ih = i0;;) {
        if (m == n) return "its points do not make a convex outline";  // cannot happen; never loop forever
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            const b2Vec2 r = ps[ie] - ps[hull[m]], v = ps[j] - ps[hull[m]];
            const float c = b2Cross(r, v);
            if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared())) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0) break;
    }
    if (m < 3) return "its points lie on one line";
    // The area as b2PolygonShape computes it for the centroid, about the first hull point.
    float area = 0;
    for (int i = 1; i + 1 < m; ++i)
        area += 0.5f * b2Cross(ps[hull[i]] - ps[hull[0]], ps[hull[i + 1]] - ps[hull[0]]);
    if (!(area > 16 * b2_epsilon)) return "it encloses no area";
    return {};
}

void makeMassDataSafe(b2MassData& md) {
    if (!std::isfinite(md.mass) || md.mass <= 0) md.mass = 1;
    if (!md.center.IsValid()) md.center.SetZero();
    // b2Body::SetMassData takes the inertia about the body's origin and subtracts m * |c|^2; in floats that
    // can leave nothing, or less, when the centre lies far out.
    const float aboutCentre = md.I - md.mass * b2Dot(md.center, md.center);
    if (!std::isfinite(md.I) || !(aboutCentre > 0)) md.I = 0;
}

}  // namespace tb

/*
 * Builds polygons for shapes and turns point lists into stroke outlines. The shape functions
 * return loose contours that a caller may rotate before addContour stores them in contours_.
 * addStroke instead builds a quad per segment and separate pieces for joins and caps, and sends
 * each through addWound, which gives them one winding direction so that overlaps add up under the
 * nonzero rule.
 */
#include "engine/render/Path.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tb {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Shoelace sum. With y down, a positive area means clockwise on screen: (0,0), (1,0), (1,1), (0,1)
// gives +1.
float signedArea(const Path::Contour& c) {
    float a = 0;
    for (size_t i = 0, n = c.size(); i < n; ++i) {
        const glm::vec2 p = c[i], q = c[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5f;
}

glm::vec2 perpendicular(glm::vec2 d) { return {-d.y, d.x}; }

// Drops points that repeat the previous one (and, for loops, the first): they have no direction.
Path::Contour withoutRepeats(const Path::Contour& points, bool closed) {
    Path::Contour out;
    out.reserve(points.size());
    for (glm::vec2 p : points) {
        if (out.empty() || glm::distance(out.back(), p) > 1e-4f) out.push_back(p);
    }
    if (closed) {
        while (out.size() > 1 && glm::distance(out.front(), out.back()) <= 1e-4f) out.pop_back();
    }
    return out;
}

}  // namespace

int Path::segmentsForRadius(float radius, float tolerance) {
    if (radius <= tolerance) return 8;
    // A chord spanning the angle step strays from its arc by radius * (1 - cos(step / 2)); setting
    // that equal to tolerance gives this formula. Radius 10 with tolerance 0.05 gives a step of
    // about 0.2, hence 32 segments.
    const float step = 2.f * std::acos(std::max(1.f - tolerance / radius, -1.f));
    return std::clamp(static_cast<int>(std::ceil(2.f * kPi / step)), 8, 1024);
}

Path::Contour Path::ellipse(glm::vec2 centre, float rx, float ry, float tolerance) {
    const int n = segmentsForRadius(std::max(rx, ry), tolerance);
    Contour c;
    c.reserve(n);
    for (int i = 0; i < n; ++i) {
        const float a = 2.f * kPi * i / n;
        c.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
    }
    return c;
}

Path::Contour Path::roundedRect(float x, float y, float w, float h, float radius, float tolerance) {
    const float r = std::clamp(radius, 0.f, std::min(w, h) * 0.5f);
    if (r <= 0) return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    const int perQuarter = std::max(2, segmentsForRadius(r, tolerance) / 4);
    // Corner centres in clockwise order starting top-right, each sweeping its quarter.
    const glm::vec2 centres[4] = {
        {x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
    Contour c;
    c.reserve(4 * (perQuarter + 1));
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -kPi * 0.5f + corner * kPi * 0.5f;
        for (int i = 0; i <= perQuarter; ++i) {
            const float a = start + (kPi * 0.5f) * i / perQuarter;
            c.push_back(centres[corner] + r * glm::vec2{std::cos(a), std::sin(a)});
        }
    }
    // When the radius is half a side, neighbouring quarters meet in the same point, which would
    // otherwise appear twice.
    return withoutRepeats(c, true);
}

void Path::rotate(Contour& contour, glm::vec2 centre, float degrees) {
    if (degrees == 0) return;
    const float a = degrees * kPi / 180.f;
    const float cs = std::cos(a), sn = std::sin(a);
    for (glm::vec2& p : contour) {
        const glm::vec2 d = p - centre;
        p = centre + glm::vec2{d.x * cs - d.y * sn, d.x * sn + d.y * cs};
    }
}

void Path::addContour(Contour contour) {
    if (contour.size() >= 3) contours_.push_back(std::move(contour));
}

void Path::addWound(Contour contour) {
    if (contour.size() < 3) return;
    const float area = signedArea(contour);
    // A sliver without area covers nothing, and its sign would not tell its direction reliably.
    if (std::abs(area) < 1e-9f) return;
    if (area < 0) std::reverse(contour.begin(), contour.end());
    contours_.push_back(std::move(contour));
}

void Path::addStroke(const Contour& input, bool closed, float width, LineJoin join, LineCap cap,
                     float tolerance) {
    const float hw = width * 0.5f;
    if (hw <= 0) return;
    const Contour pts = withoutRepeats(input, closed);
    const size_t n = pts.size();
    if (n == 0) return;
    if (n == 1) {
        // A single point only shows with a cap that has an extent of its own.
        if (cap == LineCap::Round) addWound(ellipse(pts[0], hw, hw, tolerance));
        if (cap == LineCap::Square) addWound(roundedRect(pts[0].x - hw, pts[0].y - hw, width, width, 0));
        return;
    }
    // Two points enclose nothing, so the line is treated as open and gets its caps.
    if (closed && n < 3) closed = false;

    // Four points make 4 segments and 4 joins when closed, but 3 segments and 2 joins when open.
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        glm::vec2 a = pts[i], b = pts[(i + 1) % n];
        // withoutRepeats keeps neighbours more than 1e-4 apart, so there is a length to divide by.
        const glm::vec2 d = glm::normalize(b - a);
        if (!closed && cap == LineCap::Square) {
            if (i == 0) a -= d * hw;
            if (i == segments - 1) b += d * hw;
        }
        const glm::vec2 off = perpendicular(d) * hw;
        addWound({a + off, b + off, b - off, a - off});
    }

    // Joins fill the wedge a turn opens on its outer side; the inner side is already covered.
    const size_t firstJoin = closed ? 0 : 1;
    const size_t lastJoin = closed ? n : n - 1;
    for (size_t i = firstJoin; i < lastJoin; ++i) {
        const glm::vec2 p = pts[i];
        const glm::vec2 d0 = glm::normalize(p - pts[(i + n - 1) % n]);
        const glm::vec2 d1 = glm::normalize(pts[(i + 1) % n] - p);
        const float cross = d0.x * d1.y - d0.y * d1.x;
        if (join == LineJoin::Round) {
            addWound(ellipse(p, hw, hw, tolerance));
            continue;
        }
        // This also keeps n0 + n1 below from being zero at a reversal, where it could not be
        // normalised.
        if (std::abs(cross) < 1e-6f) continue;  // straight on, or a full reversal that has no wedge
        // Picks the outer side: going right, then down, cross is 1, perpendicular(d0) points down
        // into the turn, and side -1 flips it up.
        const float side = cross > 0 ? -1.f : 1.f;
        const glm::vec2 n0 = perpendicular(d0) * side, n1 = perpendicular(d1) * side;
        const glm::vec2 a = p + n0 * hw, b = p + n1 * hw;
        const glm::vec2 mid = glm::normalize(n0 + n1);
        const float cosHalf = glm::dot(mid, n0);
        // The tip lies hw / cosHalf from the corner, so the limit of 4 half-widths means cosHalf
        // above 0.25. A right angle has cosHalf 0.707 and a tip at 1.41 half-widths; sharper turns
        // past the limit get the flat triangle.
        if (join == LineJoin::Miter && cosHalf > 1.f / kMiterLimit) {
            addWound({p, a, p + mid * (hw / cosHalf), b});
        } else {
            addWound({p, a, b});
        }
    }

    // Whole discs serve as half-circle caps, since their inner halves only overlap the stroke.
    if (!closed && cap == LineCap::Round) {
        addWound(ellipse(pts.front(), hw, hw, tolerance));
        addWound(ellipse(pts.back(), hw, hw, tolerance));
    }
}

}  // namespace tb

#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/render/LineStyle.h"

namespace tb {

// A set of closed contours made of straight edges, in pixel coordinates (y down), to be filled by
// CoverageMask. Curves are flattened to within `tolerance` pixels of the true curve.
class Path {
public:
    using Contour = std::vector<glm::vec2>;

    static constexpr float kFineTolerance = 0.05f;  // for sprites rasterised once
    static constexpr float kFastTolerance = 0.3f;   // for shapes rebuilt every frame

    // Contours of common shapes, clockwise on screen, without the closing point repeated.
    static Contour ellipse(glm::vec2 centre, float rx, float ry, float tolerance = kFineTolerance);
    // radius is clamped to half the shorter side.
    static Contour roundedRect(float x, float y, float w, float h, float radius,
                               float tolerance = kFineTolerance);
    // Rotates every point about centre; degrees, clockwise on screen.
    static void rotate(Contour& contour, glm::vec2 centre, float degrees);
    // Edge segments per full turn so a circle of this radius stays within tolerance.
    static int segmentsForRadius(float radius, float tolerance);

    void addContour(Contour contour);
    // Outlines the points as a line of the given width. The result is a union of overlapping pieces,
    // all wound the same way: fill it with the nonzero rule.
    void addStroke(const Contour& points, bool closed, float width, LineJoin join, LineCap cap,
                   float tolerance = kFineTolerance);

    const std::vector<Contour>& contours() const { return contours_; }
    bool empty() const { return contours_.empty(); }

private:
    void addWound(Contour contour);  // reversed if needed so every stroke piece winds alike

    std::vector<Contour> contours_;
};

}  // namespace tb

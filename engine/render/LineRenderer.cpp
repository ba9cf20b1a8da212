/*
 * Draws a component's point list as one stroke of changing width and colour, and reports a circle
 * by which the view walk can leave it out when it is off screen. draw takes its point count from
 * drawnPoints, brings object-space points into world space and hands them to
 * DrawContext::worldLine. The kMaxPoints limit is applied in checkPoints for field values, in
 * setPosition for code, and in drawnPoints for a positions vector that was filled directly.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Fields.h"
#include "engine/render/RenderSystem.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

namespace tb {

namespace {
std::string checkPoints(const std::vector<glm::vec3>& points) {
    return points.size() > LineRenderer::kMaxPoints
               ? std::to_string(points.size()) + " points; a line may have " +
                     std::to_string(LineRenderer::kMaxPoints)
               : "";
}
}  // namespace

void LineRenderer::Describe(TypeBuilder<LineRenderer>& t) {
    t.field("positions", &LineRenderer::positions, checkPoints)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("startColor", &LineRenderer::startColor)
        .field("endColor", &LineRenderer::endColor)
        .field("loop", &LineRenderer::loop)
        .field("sortingOrder", &LineRenderer::sortingOrder);
}

void LineRenderer::setPosition(int index, glm::vec3 p) {
    if (index < 0) return;
    if (static_cast<size_t>(index) >= kMaxPoints) {
        spdlog::warn("\"{}\": a line has at most {} points; point {} is refused", gameObject().path(),
                     kMaxPoints, index);
        return;
    }
    // A gap is filled with points at the origin: setPosition(3, p) on an empty line leaves four
    // points, the first three at zero.
    if (static_cast<size_t>(index) >= positions.size()) positions.resize(static_cast<size_t>(index) + 1);
    positions[static_cast<size_t>(index)] = p;
}

size_t LineRenderer::drawnPoints() {
    if (positions.size() <= kMaxPoints) return positions.size();
    // The flag is not cleared again, so an overlong line logs once instead of every frame.
    if (!warnedTooMany_)
        spdlog::warn("\"{}\": a line of {} points is drawn through its first {}", gameObject().path(),
                     positions.size(), kMaxPoints);
    warnedTooMany_ = true;
    return kMaxPoints;
}

std::optional<DrawBounds> LineRenderer::drawBounds(const DrawContext& ctx, glm::vec2 position, float stretch) {
    const size_t n = std::min(positions.size(), kMaxPoints);
    if (n < 2) return DrawBounds{position, 0};
    // Half the widest stroke, which is at least a pixel wide, and its round joints.
    const float pad = std::max(std::max(std::abs(startWidth), std::abs(endWidth)) * 0.5f,
                               0.5f / std::abs(ctx.pixelsPerUnit));
    if (!useWorldSpace) {
        float far = 0;
        for (size_t i = 0; i < n; ++i) far = std::max(far, glm::length(positions[i]));
        // stretch bounds how much the transform lengthens a vector, so no turned or scaled point
        // falls outside: farthest point 3, stretch 2 and pad 0.05 give radius 6.05.
        return DrawBounds{position, stretch * far + pad};
    }
    glm::vec2 lo(positions[0]), hi(positions[0]);
    for (size_t i = 1; i < n; ++i) {
        lo = glm::min(lo, glm::vec2(positions[i]));
        hi = glm::max(hi, glm::vec2(positions[i]));
    }
    // The circle encloses the box: corners (0, 0) and (6, 8) give centre (3, 4) and radius 5 plus
    // pad.
    return DrawBounds{(lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f + pad};
}

void LineRenderer::draw(const DrawContext& ctx) {
    const size_t n = drawnPoints();
    if (n < 2) return;
    // A complete world-space line is passed by reference without a copy; a cut one is copied below
    // under the identity matrix.
    if (useWorldSpace && n == positions.size()) {
        ctx.worldLine(positions, startWidth, endWidth, startColor, endColor, loop);
        return;
    }
    glm::mat4 m = useWorldSpace ? glm::mat4(1) : gameObject().localToWorld();
    std::vector<glm::vec3> world;
    world.reserve(n);
    for (size_t i = 0; i < n; ++i) world.push_back(glm::vec3(m * glm::vec4(positions[i], 1)));
    ctx.worldLine(world, startWidth, endWidth, startColor, endColor, loop);
}

}  // namespace tb

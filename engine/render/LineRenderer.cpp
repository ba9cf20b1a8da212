#include "engine/render/LineRenderer.h"

#include "engine/core/Fields.h"
#include "engine/render/RenderSystem.h"

namespace tb {

void LineRenderer::Describe(TypeBuilder<LineRenderer>& t) {
    t.field("positions", &LineRenderer::positions)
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
    if (static_cast<size_t>(index) >= positions.size()) positions.resize(static_cast<size_t>(index) + 1);
    positions[static_cast<size_t>(index)] = p;
}

void LineRenderer::draw(const DrawContext& ctx) {
    if (positions.size() < 2) return;
    if (useWorldSpace) {
        ctx.worldLine(positions, startWidth, endWidth, startColor, endColor, loop);
        return;
    }
    glm::mat4 m = gameObject().localToWorld();
    std::vector<glm::vec3> world;
    world.reserve(positions.size());
    for (auto& p : positions) world.push_back(glm::vec3(m * glm::vec4(p, 1)));
    ctx.worldLine(world, startWidth, endWidth, startColor, endColor, loop);
}

}  // namespace tb

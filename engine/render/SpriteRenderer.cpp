#include "engine/render/SpriteRenderer.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"

#include <glm/common.hpp>

#include <cmath>

namespace tb {

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("size", &SpriteRenderer::size);
}

glm::vec2 SpriteRenderer::drawSize() const {
    if (size.x > 0 && size.y > 0) return size;
    World* w = World::current();
    if (sprite && w && w->render())
        if (const Sprite* s = w->render()->sprites().get(sprite.name))
            return {s->width / s->pixelsPerUnit, s->height / s->pixelsPerUnit};
    return {1, 1};
}

// The quad in the object's space: from lo to hi, the pivot at the origin.
void SpriteRenderer::localQuad(const DrawContext& ctx, const Sprite*& s, glm::vec2& lo, glm::vec2& hi) const {
    s = sprite ? ctx.sprites.get(sprite.name) : nullptr;
    glm::vec2 sz = size;
    glm::vec2 pivot{0.5f, 0.5f};
    if (s) {
        if (sz.x <= 0 || sz.y <= 0) sz = {s->width / s->pixelsPerUnit, s->height / s->pixelsPerUnit};
        pivot = {s->pivotX, 1 - s->pivotY};   // image pivots count from the top
    } else if (sz.x <= 0 || sz.y <= 0) {
        sz = {1, 1};
    }
    lo = -pivot * sz;
    hi = (glm::vec2(1) - pivot) * sz;
}

// Wholly transparent, it changes no pixel: its sprite, not loaded yet, is only noted to be painted
// ahead (a panel that fades in later), not painted in this frame.
bool SpriteRenderer::invisibleUnloaded(const DrawContext& ctx) const {
    if (!(color.a <= 0) || !sprite || ctx.sprites.known(sprite.name)) return false;
    ctx.sprites.prefetch(sprite.name);
    return true;
}

std::optional<DrawBounds> SpriteRenderer::drawBounds(const DrawContext& ctx, glm::vec2 position, float stretch) {
    if (invisibleUnloaded(ctx)) return std::nullopt;
    const Sprite* s;
    glm::vec2 lo, hi;
    localQuad(ctx, s, lo, hi);
    const glm::vec2 far = glm::max(glm::abs(lo), glm::abs(hi));   // the farthest corner from the pivot
    return DrawBounds{position, stretch * std::sqrt(far.x * far.x + far.y * far.y)};
}

void SpriteRenderer::draw(const DrawContext& ctx) {
    if (invisibleUnloaded(ctx)) return;
    const Sprite* s;
    glm::vec2 lo, hi;
    localQuad(ctx, s, lo, hi);
    glm::mat4 m = gameObject().localToWorld();
    glm::vec3 corners[4] = {glm::vec3(m * glm::vec4(lo.x, lo.y, 0, 1)), glm::vec3(m * glm::vec4(hi.x, lo.y, 0, 1)),
                            glm::vec3(m * glm::vec4(hi.x, hi.y, 0, 1)), glm::vec3(m * glm::vec4(lo.x, hi.y, 0, 1))};
    ctx.quad(s ? s->texture : 0, corners, color, flipX, flipY);
}

}  // namespace tb

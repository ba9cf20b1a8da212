/*
 * Draws one piece of text in the world as a textured quad, rendered at close to its size on
 * screen. Everything goes through layout, which picks a pixel size, takes the texture from the
 * draw context's cache and works out the quad in the object's own space. draw and drawBounds both
 * start from it, so they agree on the size and on when nothing shows, while layOutAhead wants only
 * its effect on the cache. The outline is not part of the texture: draw makes it from shifted
 * copies of the quad, and drawBounds adds the same shift to its radius.
 */
#include "engine/render/TextMesh.h"

#include "engine/core/Fields.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextCache.h"

#include <algorithm>
#include <cmath>

namespace tb {

namespace {
std::string checkOutline(const int& outline) {
    return outline < 0 || outline > TextMesh::kMaxOutline
               ? "an outline is 0 to " + std::to_string(TextMesh::kMaxOutline) + " pixels wide"
               : "";
}
}  // namespace

void TextMesh::Describe(TypeBuilder<TextMesh>& t) {
    t.field("text", &TextMesh::text)
        .field("characterSize", &TextMesh::characterSize)
        .field("color", &TextMesh::color)
        .field("anchor", &TextMesh::anchor)
        .field("bold", &TextMesh::bold)
        .field("outline", &TextMesh::outline, checkOutline)
        .field("outlineColor", &TextMesh::outlineColor)
        .field("maxWidth", &TextMesh::maxWidth)
        .field("sortingOrder", &TextMesh::sortingOrder);
}

bool TextMesh::layout(const DrawContext& ctx, Layout& out, bool evenIfClear) const {
    if (text.empty() || (color.a <= 0 && !evenIfClear)) return false;
    glm::vec3 scale = gameObject().lossyScale();
    // Only the vertical scale picks the pixel size, without its sign, so a flipped object still
    // gets a positive one. With characterSize 0.5, scale 1 and 100 pixels per unit, px is 50.
    float worldH = characterSize * std::abs(scale.y);
    // Rendered at the size it appears on screen, so it stays sharp when the camera zooms.
    int px = std::clamp(static_cast<int>(std::lround(worldH * ctx.pixelsPerUnit)), 6, 160);
    const TextTexture* tt = ctx.text.get(text, px, bold, 0);
    if (!tt || tt->width <= 0) return false;
    float size = characterSize;
    // natural is the width before the object's scale. A texture 300 wide at px 50 with
    // characterSize 0.5 gives 3; a maxWidth of 2 then makes size 0.333 and, at 100 pixels per
    // unit, px 33.
    if (const float natural = characterSize * static_cast<float>(tt->width) / px; maxWidth > 0 && natural > maxWidth) {
        // Drawn again at the smaller size rather than squeezed, so it stays sharp.
        size = characterSize * maxWidth / natural;
        px = std::clamp(static_cast<int>(std::lround(size * std::abs(scale.y) * ctx.pixelsPerUnit)), 6, 160);
        tt = ctx.text.get(text, px, bold, 0);
        if (!tt || tt->width <= 0) return false;
    }
    out.texture = tt->texture;
    out.px = px;
    // Dividing by px cancels the clamping above, so the 6 to 160 limit costs sharpness but does
    // not change the size in the world.
    out.h = size * static_cast<float>(tt->height) / px;
    out.w = size * static_cast<float>(tt->width) / px;
    // Any anchor other than "left" or "right" centres the text: a width of 3 gives x0 = -1.5.
    out.x0 = anchor == "left" ? 0 : anchor == "right" ? -out.w : -out.w / 2;
    return true;
}

void TextMesh::layOutAhead(const DrawContext& ctx) const {
    Layout l;
    layout(ctx, l, true);
}

float TextMesh::outlineOffset(const DrawContext& ctx, int px) const {
    // In floats, and clamped: a width set by code must not overflow on its way to pixels.
    const float width = static_cast<float>(std::clamp(outline, 0, kMaxOutline));
    // At px 40 the outline is as many pixels wide as its number; an outline of 2 becomes 4 at px
    // 80, and anything under 1 is raised to 1.
    return std::max(1.f, width * static_cast<float>(px) / 40.f) / ctx.pixelsPerUnit;
}

std::optional<DrawBounds> TextMesh::drawBounds(const DrawContext& ctx, glm::vec2 position, float stretch) {
    Layout l;
    if (!layout(ctx, l)) return DrawBounds{position, 0};
    // Measured from the object's origin, not the text's middle: left-anchored text 3 wide and 1
    // high reaches sqrt(9 + 0.25), about 3.04.
    const float farX = std::max(std::abs(l.x0), std::abs(l.x0 + l.w)), farY = l.h / 2;
    // The outline's copies are offset in world units, after the transform.
    const float o = outline > 0 && outlineColor.a > 0 ? std::abs(outlineOffset(ctx, l.px)) : 0;
    return DrawBounds{position, stretch * std::sqrt(farX * farX + farY * farY) + o};
}

void TextMesh::draw(const DrawContext& ctx) {
    Layout l;
    if (!layout(ctx, l)) return;
    const float x0 = l.x0, w = l.w, h = l.h;
    glm::mat4 m = gameObject().localToWorld();
    // The shift d is added after the matrix, so the object's rotation and scale neither turn nor
    // stretch the outline.
    auto corners = [&](glm::vec2 d, glm::vec3* c) {
        c[0] = glm::vec3(m * glm::vec4(x0, -h / 2, 0, 1)) + glm::vec3(d, 0);
        c[1] = glm::vec3(m * glm::vec4(x0 + w, -h / 2, 0, 1)) + glm::vec3(d, 0);
        c[2] = glm::vec3(m * glm::vec4(x0 + w, h / 2, 0, 1)) + glm::vec3(d, 0);
        c[3] = glm::vec3(m * glm::vec4(x0, h / 2, 0, 1)) + glm::vec3(d, 0);
    };
    glm::vec3 c[4];
    if (outline > 0 && outlineColor.a > 0) {
        // Eight offset copies make an outline that keeps numbers readable over any background.
        const float o = outlineOffset(ctx, l.px);
        Color oc = outlineColor;
        // The outline fades with the text: at color.a 0.5 the default 0.85 becomes 0.425.
        oc.a *= color.a;
        for (int i = 0; i < 8; ++i) {
            // The step is a quarter of pi, so eight of them go once round the circle.
            float a = static_cast<float>(i) * 0.785398f;
            corners({std::cos(a) * o, std::sin(a) * o}, c);
            ctx.quad(l.texture, c, oc);
        }
    }
    corners({0, 0}, c);
    ctx.quad(l.texture, c, color);
}

}  // namespace tb

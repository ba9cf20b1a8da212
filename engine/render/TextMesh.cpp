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

void TextMesh::draw(const DrawContext& ctx) {
    if (text.empty() || color.a <= 0) return;
    glm::vec3 scale = gameObject().lossyScale();
    float worldH = characterSize * std::abs(scale.y);
    // Rendered at the size it appears on screen, so it stays sharp when the camera zooms.
    int px = std::clamp(static_cast<int>(std::lround(worldH * ctx.pixelsPerUnit)), 6, 160);
    const TextTexture* tt = ctx.text.get(text, px, bold, 0);
    if (!tt || tt->width <= 0) return;
    float size = characterSize;
    if (const float natural = characterSize * static_cast<float>(tt->width) / px; maxWidth > 0 && natural > maxWidth) {
        // Drawn again at the smaller size rather than squeezed, so it stays sharp.
        size = characterSize * maxWidth / natural;
        px = std::clamp(static_cast<int>(std::lround(size * std::abs(scale.y) * ctx.pixelsPerUnit)), 6, 160);
        tt = ctx.text.get(text, px, bold, 0);
        if (!tt || tt->width <= 0) return;
    }
    float h = size * static_cast<float>(tt->height) / px;
    float w = size * static_cast<float>(tt->width) / px;
    float x0 = anchor == "left" ? 0 : anchor == "right" ? -w : -w / 2;
    glm::mat4 m = gameObject().localToWorld();
    auto corners = [&](glm::vec2 d, glm::vec3* c) {
        c[0] = glm::vec3(m * glm::vec4(x0, -h / 2, 0, 1)) + glm::vec3(d, 0);
        c[1] = glm::vec3(m * glm::vec4(x0 + w, -h / 2, 0, 1)) + glm::vec3(d, 0);
        c[2] = glm::vec3(m * glm::vec4(x0 + w, h / 2, 0, 1)) + glm::vec3(d, 0);
        c[3] = glm::vec3(m * glm::vec4(x0, h / 2, 0, 1)) + glm::vec3(d, 0);
    };
    glm::vec3 c[4];
    if (outline > 0 && outlineColor.a > 0) {
        // Eight offset copies make an outline that keeps numbers readable over any background.
        // In floats, and clamped: a width set by code must not overflow on its way to pixels.
        const float width = static_cast<float>(std::clamp(outline, 0, kMaxOutline));
        float o = std::max(1.f, width * static_cast<float>(px) / 40.f) / ctx.pixelsPerUnit;
        Color oc = outlineColor;
        oc.a *= color.a;
        for (int i = 0; i < 8; ++i) {
            float a = static_cast<float>(i) * 0.785398f;
            corners({std::cos(a) * o, std::sin(a) * o}, c);
            ctx.quad(tt->texture, c, oc);
        }
    }
    corners({0, 0}, c);
    ctx.quad(tt->texture, c, color);
}

}  // namespace tb

/*
 * Draws one text inside its rectangle, and lets other code change an object's text without knowing
 * which component shows it. Drawing gets a texture for the text at its on-screen pixel size,
 * shrinks it if it is too wide, then aligns it.
 */
#include "engine/ui/UiText.h"

#include "engine/core/Object.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/UiElementFields.h"

#include <algorithm>
#include <cmath>

namespace tb {

void UiText::Describe(TypeBuilder<UiText>& t) {
    describeRect(t);
    t.field("text", &UiText::text)
        .field("fontSize", &UiText::fontSize)
        .field("color", &UiText::color)
        .field("alignment", &UiText::alignment)
        .field("bold", &UiText::bold)
        .field("shadow", &UiText::shadow);
}

bool setText(Object* object, std::string_view text) {
    if (!object) return false;
    auto* mesh = object->GetComponent<TextMesh>();
    auto* ui = object->GetComponent<UiText>();
    // Both components are updated when an object carries both, so neither is left with the old
    // text.
    if (mesh) mesh->text = text;
    if (ui) ui->text = text;
    return mesh || ui;
}

void UiText::drawUi(const DrawContext& ctx) {
    const float scale = scaleOn(ctx);
    if (text.empty()) return;
    Rect r = screenRect(ctx);
    int px = std::clamp(static_cast<int>(std::lround(fontSize * scale)), 6, 200);
    const TextTexture* tt = ctx.text.get(text, px, bold, 0);
    if (!tt) return;
    glm::vec2 sz(tt->width, tt->height);
    // Text wider than its box shrinks to fit rather than spilling over neighbours.
    if (sz.x > r.size.x && r.size.x > 0) sz *= r.size.x / sz.x;
    // Any value other than "left" or "right" centres. With a box from x 100, 300 wide, and text
    // 120 wide: left gives 100, right 280, centre 190.
    float x = alignment == "left" ? r.min.x : alignment == "right" ? r.min.x + r.size.x - sz.x : r.center().x - sz.x / 2;
    float y = r.center().y - sz.y / 2;
    // Drawn first so the text covers it; its alpha follows the text's, so both fade together.
    if (shadow) ctx.screenQuad(tt->texture, {x + 2 * scale, y + 2 * scale}, sz, {0, 0, 0, 0.6f * color.a});
    ctx.screenQuad(tt->texture, {x, y}, sz, color);
}

}  // namespace tb

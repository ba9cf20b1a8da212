/*
 * Draws a sprite, or a quad with texture 0 when there is none, across a chosen fraction of the
 * rectangle's width.
 */
#include "engine/ui/UiImage.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/UiElementFields.h"

#include <algorithm>

namespace tb {

void UiImage::Describe(TypeBuilder<UiImage>& t) {
    describeRect(t);
    t.field("sprite", &UiImage::sprite).field("color", &UiImage::color).field("fill", &UiImage::fill);
}

void UiImage::drawUi(const DrawContext& ctx) {
    Rect r = screenRect(ctx);
    const Sprite* s = sprite ? ctx.sprites.get(sprite.name) : nullptr;
    // Out-of-range fills are limited here: 1.3 draws the full width, a negative one nothing, and
    // 0.25 of a 200-pixel rectangle draws 50 pixels from its left edge.
    float f = std::clamp(fill, 0.f, 1.f);
    if (f <= 0) return;
    ctx.screenQuad(s ? s->texture : 0, r.min, {r.size.x * f, r.size.y}, color);
}

}  // namespace tb

/*
 * Fades the text and sprite of one object in proportion to the time past delay, then destroys the
 * object.
 */
#include "fx/FadeOut.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

#include <algorithm>

namespace tb {

void FadeOut::Describe(TypeBuilder<FadeOut>& t) {
    t.field("delay", &FadeOut::delay).field("duration", &FadeOut::duration).field("timer", &FadeOut::timer);
}

void FadeOut::Start() {
    // Update overwrites the colours, so the starting alphas are kept: a sprite at 0.5 fades from
    // 0.5, not from 1.
    if (auto* text = gameObject().GetComponent<TextMesh>()) textAlpha_ = text->color.a;
    if (auto* sprite = gameObject().GetComponent<SpriteRenderer>()) spriteAlpha_ = sprite->color.a;
}

void FadeOut::Update() {
    timer += world().time().deltaTime;
    if (timer <= delay) return;
    // The floor of 0.01 avoids a division by zero. With delay 2 and duration 0.8, a timer of 2.4
    // leaves 0.5.
    const float left = 1 - std::clamp((timer - delay) / std::max(duration, 0.01f), 0.f, 1.f);
    if (auto* text = gameObject().GetComponent<TextMesh>()) {
        text->color.a = textAlpha_ * left;
        // The minimum keeps an outline that began fainter than the text from being brightened.
        text->outlineColor.a = std::min(text->outlineColor.a, text->color.a);
    }
    if (auto* sprite = gameObject().GetComponent<SpriteRenderer>()) sprite->color.a = spriteAlpha_ * left;
    if (left <= 0) world().Destroy(&gameObject());
}

}  // namespace tb

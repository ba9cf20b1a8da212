/*
 * Edits and draws a single line of UTF-8 text. Update settles focus from the pointer first, then
 * applies typed characters, backspace and return in that order, all to the same string that
 * drawing shows. The two UTF-8 helpers keep counting and deleting on character boundaries.
 */
#include "engine/ui/UiInputField.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextCache.h"
#include "engine/ui/UiElementFields.h"

#include <algorithm>
#include <cmath>

namespace tb {

// Counts the bytes that are not continuation bytes (10xxxxxx): "é" is C3 A9, and only C3 counts,
// giving 1.
size_t utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void utf8PopBack(std::string& s) {
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        // Continuation bytes are dropped until the lead byte has gone too, so "é" takes two
        // passes; an empty string is left alone.
        if ((c & 0xC0) != 0x80) break;
    }
}

void UiInputField::Describe(TypeBuilder<UiInputField>& t) {
    describeRect(t);
    t.field("text", &UiInputField::text)
        .field("placeholder", &UiInputField::placeholder)
        .field("characterLimit", &UiInputField::characterLimit)
        .field("fontSize", &UiInputField::fontSize)
        .field("color", &UiInputField::color)
        .field("textColor", &UiInputField::textColor)
        .field("focused", &UiInputField::focused);
}

void UiInputField::OnDisable() { focused = false; }

void UiInputField::Update() {
    Input& in = world().input();
    if (in.pointerPressed()) {
        // Each press decides focus anew, so one outside removes it before this frame's typed text
        // is looked at.
        focused = screenRect().contains(in.pointerPosition());
        if (focused) in.setPointerOverUi(true);
    }
    if (!focused) return;
    // Typed text arrives whole characters at a time; cut at the limit without splitting one.
    const std::string& typed = in.typedText();
    for (size_t i = 0; i < typed.size();) {
        // The lead byte gives the character's length: E2 means three bytes, F0 four, and below C0
        // one.
        size_t len = 1;
        unsigned char c = static_cast<unsigned char>(typed[i]);
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        // Tested anew for each character, as text grows in the loop. A limit of zero or less means
        // no limit; characters beyond it are skipped, not kept for later.
        if (characterLimit <= 0 || utf8Length(text) < static_cast<size_t>(characterLimit))
            text += typed.substr(i, len);
        i += len;
    }
    // Runs after the typed text, so with both in one frame it removes the last character just
    // added.
    if (in.backspacePressed()) utf8PopBack(text);
    // Comes last, so text typed in the same frame as return is still kept.
    if (in.keyPressed("return")) focused = false;
}

void UiInputField::drawUi(const DrawContext& ctx) {
    const float scale = scaleOn(ctx);
    Rect r = screenRect(ctx);
    ctx.screenRect(r.min, r.size, color);
    if (focused) {
        float b = 3 * scale;
        ctx.screenRect(r.min, {r.size.x, b}, {1, 0.85f, 0.3f, 1});
        ctx.screenRect({r.min.x, r.min.y + r.size.y - b}, {r.size.x, b}, {1, 0.85f, 0.3f, 1});
    }
    bool empty = text.empty();
    std::string shown = empty ? placeholder : text;
    // The cursor bar goes into the drawn copy only, never into text, and follows the placeholder
    // when the field is empty.
    if (focused) shown += "|";
    if (shown.empty()) return;
    int px = std::clamp(static_cast<int>(std::lround(fontSize * scale)), 6, 200);
    if (const TextTexture* tt = ctx.text.get(shown, px, false, 0)) {
        glm::vec2 sz(tt->width, tt->height);
        float pad = 12 * scale;
        // Long text shrinks to the width between the paddings instead of scrolling.
        if (sz.x > r.size.x - 2 * pad) sz *= (r.size.x - 2 * pad) / sz.x;
        Color c = textColor;
        if (empty) c.a *= 0.5f;
        ctx.screenQuad(tt->texture, {r.min.x + pad, r.center().y - sz.y / 2}, sz, c);
    }
}

}  // namespace tb

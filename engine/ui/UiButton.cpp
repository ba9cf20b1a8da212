/*
 * Loads, draws and clicks a screen button. The pointer handler latches a press that starts inside
 * the rectangle and, on a release inside it, fires Click, which runs the content's actions first
 * and the code listeners after them. Actions hold names, checked against the type registry when
 * read and looked up on the target object again at each click. Drawing uses the same latch to tint
 * the quad.
 */
#include "engine/ui/UiButton.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/TextCache.h"
#include "engine/ui/UiElementFields.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

namespace tb {

template <>
struct FieldTraits<ButtonAction> {
    static constexpr const char* name = "click action";
    static void read(ButtonAction& a, const json& j, LoadContext& c) {
        if (!j.is_object() || !j.contains("component") || !j.contains("method") || !j["component"].is_string() ||
            !j["method"].is_string())
            throw FieldError{"a click action is {\"target\": object, \"component\": type, \"method\": name, \"arg\": value}"};
        std::string component = j["component"].get<std::string>();
        std::string method = j["method"].get<std::string>();
        const ComponentType* t = TypeRegistry::global().find(component);
        // An unknown type or method is refused while loading; at click time runActions would only
        // write a debug line.
        if (!t) throw FieldError{"unknown component \"" + component + "\""};
        if (!t->method(method)) throw FieldError{component + " has no operation \"" + method + "\""};
        Value arg = j.contains("arg") ? jsonToValue(j["arg"]) : Value{};
        // Last, as it may fail: the action changes only once everything else is known to be good.
        if (j.contains("target")) FieldTraits<ObjRef>::read(a.target, j["target"], c);
        a.component = std::move(component);
        a.method = std::move(method);
        a.arg = std::move(arg);
    }
    static json write(const ButtonAction& a) {
        json j{{"target", FieldTraits<ObjRef>::write(a.target)}, {"component", a.component}, {"method", a.method}};
        if (!isNone(a.arg)) j["arg"] = valueToJson(a.arg);
        return j;
    }
};

void UiButton::Describe(TypeBuilder<UiButton>& t) {
    describeRect(t);
    t.field("sprite", &UiButton::sprite)
        .field("color", &UiButton::color)
        .field("pressedColor", &UiButton::pressedColor)
        .field("label", &UiButton::label)
        .field("fontSize", &UiButton::fontSize)
        .field("labelColor", &UiButton::labelColor)
        .field("interactable", &UiButton::interactable)
        .field("onClick", &UiButton::onClick)
        .method("Click", &UiButton::Click);
}

void runActions(const std::vector<ButtonAction>& actions, std::string_view who) {
    for (auto& a : actions) {
        Object* target = a.target.get();
        Component* c = target ? target->GetComponent(a.component) : nullptr;
        // A failure at any step, from object to component to invoke, is logged and the loop goes
        // on, so one dead action does not stop those after it.
        if (!c || !c->invoke(a.method, a.arg)) {
            spdlog::debug("button \"{}\": action {}.{} has no target", who, a.component, a.method);
        }
    }
}

void UiButton::Click() {
    // Actions may replace this button's actions or destroy things; run over a copy.
    auto actions = onClick;
    runActions(actions, gameObject().name());
    // Copied only after the actions have run: a listener added by an action is called in this same
    // click, one added by a listener waits for the next.
    auto ls = listeners;
    for (auto& l : ls) l();
}

// Forgets a held press, so a release after the button is enabled again does not click it.
void UiButton::OnDisable() { pressed_ = false; }

void UiButton::handlePointer() {
    Input& in = world().input();
    Rect r = screenRect();
    if (in.pointerPressed() && r.contains(in.pointerPosition())) {
        // A press on a button that is not interactable still claims the pointer for the UI, but
        // arms no click.
        pressed_ = interactable;
        in.setPointerOverUi(true);
    }
    if (pressed_ && in.pointerReleased()) {
        // Cleared wherever the release lands, so letting go outside cancels the click. As this
        // follows the press check, a press and release within one frame still click.
        pressed_ = false;
        if (interactable && r.contains(in.pointerPosition())) Click();
    }
}

void UiButton::drawUi(const DrawContext& ctx) {
    const float scale = scaleOn(ctx);
    Rect r = screenRect(ctx);
    const Sprite* s = sprite ? ctx.sprites.get(sprite.name) : nullptr;
    Color c = color;
    if (pressed_) c = c * pressedColor;
    // Squeezes each channel from 0..1 into 0.25..0.75 and cuts alpha to 60%: a red of 1 becomes
    // 0.75, a blue of 0 becomes 0.25.
    if (!interactable) c = {c.r * 0.5f + 0.25f, c.g * 0.5f + 0.25f, c.b * 0.5f + 0.25f, c.a * 0.6f};
    ctx.screenQuad(s ? s->texture : 0, r.min, r.size, c);
    if (!label.empty()) {
        // The label is requested at its size on screen: fontSize 30 at scale 1.5 asks for 45
        // pixels.
        int px = std::clamp(static_cast<int>(std::lround(fontSize * scale)), 6, 200);
        if (const TextTexture* tt = ctx.text.get(label, px, true, 0)) {
            glm::vec2 sz(tt->width, tt->height);
            // Both axes shrink together to keep the proportions: on a button 200 pixels wide the
            // limit is 184, so a 230x40 label is drawn at 184x32.
            if (sz.x > r.size.x * 0.92f) sz *= r.size.x * 0.92f / sz.x;
            glm::vec2 at = r.center() - sz * 0.5f;
            ctx.screenQuad(tt->texture, at + glm::vec2(2, 2) * scale, sz, {0, 0, 0, 0.5f});
            ctx.screenQuad(tt->texture, at, sz, labelColor);
        }
    }
}

}  // namespace tb

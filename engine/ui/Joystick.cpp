/*
 * Turns a pointer drag into a pair of virtual axes and draws the base and knob. In Update a press
 * inside the element's rectangle starts a hold and fixes the centre, the drag from there gives the
 * value, and a release sets it back to zero. The value goes to the input at each update, zero
 * included; drawUi only reads what Update left.
 */
#include "engine/ui/Joystick.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiElementFields.h"

#include <glm/geometric.hpp>

namespace tb {

void Joystick::Describe(TypeBuilder<Joystick>& t) {
    describeRect(t);
    t.field("radius", &Joystick::radius)
        .field("hideOnRelease", &Joystick::hideOnRelease)
        .field("floating", &Joystick::floating)
        .field("restAnchor", &Joystick::restAnchor)
        .field("baseColor", &Joystick::baseColor)
        .field("knobColor", &Joystick::knobColor);
}

void Joystick::OnDisable() {
    held_ = false;
    value_ = {0, 0};
    // Without this, a stick disabled while held would leave its last value in the input.
    if (World* w = World::current(); w && w->services().input) w->input().setVirtualAxes({0, 0});
}

void Joystick::Update() {
    Input& in = world().input();
    World& w = world();
    glm::vec2 viewMin = w.render() ? w.render()->viewMin() : glm::vec2(0);
    glm::vec2 view = w.render() ? w.render()->viewSize() : glm::vec2(1280, 720);
    float scale = w.render() ? w.render()->uiScale() : 1.f;
    if (in.pointerPressed() && screenRect().contains(in.pointerPosition())) {
        held_ = true;
        // A floating stick starts at zero under the pointer; a fixed one gives a value at once
        // when pressed off its centre.
        center_ = floating ? in.pointerPosition() : viewMin + restAnchor * view;
    }
    if (held_ && !in.pointerHeld()) held_ = false;
    if (held_) {
        glm::vec2 d = in.pointerPosition() - center_;
        float r = radius * scale;
        // Limits the length, not each axis: with r 100 a drag of (300, 400) becomes (60, 80), and
        // the value (0.6, -0.8).
        if (glm::length(d) > r) d = glm::normalize(d) * r;
        value_ = {d.x / r, -d.y / r};   // screen y grows downward, the axis grows upward
    } else {
        value_ = {0, 0};
        center_ = viewMin + restAnchor * view;
    }
    in.setVirtualAxes(value_);
}

void Joystick::drawUi(const DrawContext& ctx) {
    if (hideOnRelease && !held_) return;
    glm::vec2 c = held_ ? center_ : ctx.viewMin + restAnchor * ctx.view();
    float r = radius * ctx.uiScale;
    ctx.screenCircle(c, r * 1.15f, baseColor);
    ctx.screenCircle(c + glm::vec2(value_.x, -value_.y) * r, r * 0.45f, knobColor);
}

}  // namespace tb

#pragma once

#include "engine/core/Color.h"
#include "engine/ui/UiElement.h"

#include <glm/vec2.hpp>

namespace tb {

template <class T> class TypeBuilder;

// The on-screen joystick. Its rectangle is the touch area; a press there grabs the stick (at the
// touch point when floating) and dragging sets the axes "Horizontal" and "Vertical".
class Joystick : public UiElement {
public:
    static void Describe(TypeBuilder<Joystick>& t);
    float radius = 90;           // reference pixels the knob may travel
    bool hideOnRelease = false;  // draw nothing while untouched
    bool floating = true;        // the stick centres where the thumb lands
    glm::vec2 restAnchor{0.14f, 0.75f};   // where it sits while untouched (fraction of the view)
    Color baseColor{1, 1, 1, 0.18f};
    Color knobColor{1, 1, 1, 0.55f};

    glm::vec2 value() const { return value_; }
    bool held() const { return held_; }

    void OnDisable() override;
    void Update() override;
    void drawUi(const DrawContext& ctx) override;

private:
    glm::vec2 center_{0};
    glm::vec2 value_{0};
    bool held_ = false;
};

}  // namespace tb

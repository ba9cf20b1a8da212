#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Color.h"
#include "engine/core/Value.h"
#include "engine/ui/UiElement.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

template <class T> class TypeBuilder;

// One click action: an operation of a component on an object, with an optional argument.
struct ButtonAction {
    ObjRef target;
    std::string component;
    std::string method;
    Value arg;
};

// Runs click actions in order (a button's, or actions a trigger took over from one); `who` names
// the button in the debug line of an action whose target is gone.
void runActions(const std::vector<ButtonAction>& actions, std::string_view who);

// A screen-space button. Its click actions can be read, replaced and invoked; a click is a press
// and release inside it.
class UiButton : public UiElement {
public:
    static void Describe(TypeBuilder<UiButton>& t);
    SpriteRef sprite;
    Color color{0.25f, 0.55f, 0.95f, 1};
    Color pressedColor{0.8f, 0.8f, 0.8f, 1};   // multiplied in while held
    std::string label;
    float fontSize = 30;
    Color labelColor{1, 1, 1, 1};
    bool interactable = true;
    std::vector<ButtonAction> onClick;
    // Actions added by code; run after the content's.
    std::vector<std::function<void()>> listeners;

    void Click();   // runs every action now
    bool pressed() const { return pressed_; }
    // A press and release of the pointer inside it clicks it. Update does this; a modal layer
    // that takes the frame's input does it for its own buttons first.
    void handlePointer();

    void OnDisable() override;
    void Update() override { handlePointer(); }
    void drawUi(const DrawContext& ctx) override;

private:
    bool pressed_ = false;
};

}  // namespace tb

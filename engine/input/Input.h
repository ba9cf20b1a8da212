#pragma once

#include <glm/vec2.hpp>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tb {

// Input as the components see it. Events arrive at any time (from SDL or the automation
// protocol) and are latched at the start of a frame, so a press is "this frame" for exactly one
// frame. Mouse and touch are one pointer.
class Input {
public:
    // --- events ---
    void pointerDown(glm::vec2 screen);
    void pointerMove(glm::vec2 screen);
    void pointerUp(glm::vec2 screen);
    void secondary(bool down);
    void key(std::string_view name, bool down);   // "escape", "space", "f11", "left", "a".."z", "0".."9"
    void text(std::string_view utf8);               // typed text, for input fields
    void controllerStick(glm::vec2 v);              // left stick, -1..1, y up
    void controllerButton(bool down);               // the release button of a controller
    // Axes forced from outside (the automation protocol); (0, 0) lets the devices speak again.
    void setAxesOverride(glm::vec2 v) { override_ = v; }

    // --- per frame ---
    void beginFrame();

    bool pointerPressed() const { return pressed_ && !blocked_; }    // began this frame
    bool pointerHeld() const { return held_ && !blocked_; }
    bool pointerReleased() const { return released_ && !blocked_; }
    glm::vec2 pointerPosition() const { return position_; }
    bool secondaryHeld() const { return secondaryHeld_ && !blocked_; }
    bool secondaryPressed() const { return secondaryPressed_ && !blocked_; }
    bool keyHeld(std::string_view name) const;
    bool keyPressed(std::string_view name) const;
    bool backPressed() const { return keyPressed("escape"); }
    bool controllerButtonPressed() const { return padPressed_ && !blocked_; }
    const std::string& typedText() const { return blocked_ ? empty_ : typed_; }
    bool backspacePressed() const { return keyPressed("backspace"); }

    // "Horizontal" and "Vertical", -1..1: the on-screen joystick while it is pushed, else forced
    // axes, else the keyboard (WASD and arrows), else the controller's left stick.
    float axis(std::string_view name) const;
    // The on-screen joystick writes its value here every frame.
    void setVirtualAxes(glm::vec2 v) { virtual_ = v; }
    glm::vec2 virtualAxes() const { return virtual_; }

    // A layer above the game (a full-screen ad, a modal dialog) has taken this frame's input: from
    // now until the next frame nothing reads a press, a held pointer, a key or an axis. The layer
    // reads what it needs first, at the start of the frame, then blocks.
    void block() { blocked_ = true; }
    bool blocked() const { return blocked_; }

    // The UI layer marks the pointer as taken when a press began on one of its controls.
    void setPointerOverUi(bool over) { overUi_ = over; }
    bool pointerOverUi() const { return overUi_; }

private:
    struct Event {
        enum Kind { Down, Move, Up, SecDown, SecUp, KeyDown, KeyUp, Text, PadDown, PadUp } kind;
        glm::vec2 pos{0};
        std::string name;
    };
    std::vector<Event> queue_;
    bool pressed_ = false, held_ = false, released_ = false;
    bool secondaryHeld_ = false, secondaryPressed_ = false;
    bool padHeld_ = false, padPressed_ = false;
    bool overUi_ = false;
    bool blocked_ = false;
    std::string empty_;
    glm::vec2 position_{0};
    std::unordered_map<std::string, bool> keys_;
    std::vector<std::string> keysPressed_;
    std::string typed_;
    glm::vec2 stick_{0}, override_{0}, virtual_{0};
    glm::vec2 keyAxes_{0};   // WASD and arrows, worked out once per frame
};

}  // namespace tb

/*
 * Collects device events in queue_ and replays them once per frame, in beginFrame, into held
 * states and one-frame flags that the queries then read. Until that call a queued event changes
 * nothing a query returns. The controller stick is the exception: its latest value replaces the
 * old one at once. beginFrame also lifts the block of the frame before, so a block has to be set
 * again after it.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace tb {

void Input::pointerDown(glm::vec2 s) { queue_.push_back({Event::Down, s, {}}); }
void Input::pointerMove(glm::vec2 s) { queue_.push_back({Event::Move, s, {}}); }
void Input::pointerUp(glm::vec2 s) { queue_.push_back({Event::Up, s, {}}); }
void Input::secondary(bool down) { queue_.push_back({down ? Event::SecDown : Event::SecUp, {}, {}}); }
void Input::key(std::string_view name, bool down) {
    queue_.push_back({down ? Event::KeyDown : Event::KeyUp, {}, std::string(name)});
}
void Input::text(std::string_view utf8) { queue_.push_back({Event::Text, {}, std::string(utf8)}); }
void Input::controllerStick(glm::vec2 v) { stick_ = v; }
void Input::controllerButton(bool down) { queue_.push_back({down ? Event::PadDown : Event::PadUp, {}, {}}); }

void Input::beginFrame() {
    pressed_ = released_ = secondaryPressed_ = padPressed_ = false;
    blocked_ = false;
    keysPressed_.clear();
    typed_.clear();
    // A press and its release inside one frame still count as a press this frame; the release
    // then shows on the next frame, so a quick tap is never lost.
    std::vector<Event> later;
    // Down, Up, Down in one frame: the first Down sets pressed_, the Up is put off, and the second
    // Down follows it so that their order holds. The next frame then reports both a release and a
    // new press. Keys, text and the other buttons are not held back.
    bool sawUpAfterDown = false;
    for (auto& e : queue_) {
        if (sawUpAfterDown && (e.kind == Event::Down || e.kind == Event::Up || e.kind == Event::Move)) {
            later.push_back(e);
            continue;
        }
        switch (e.kind) {
        case Event::Down:
            position_ = e.pos;
            if (!held_) pressed_ = true;
            held_ = true;
            break;
        case Event::Move: position_ = e.pos; break;
        case Event::Up:
            position_ = e.pos;
            if (pressed_) {
                sawUpAfterDown = true;
                later.push_back(e);
                break;
            }
            if (held_) released_ = true;
            held_ = false;
            break;
        case Event::SecDown:
            if (!secondaryHeld_) secondaryPressed_ = true;
            secondaryHeld_ = true;
            break;
        case Event::SecUp: secondaryHeld_ = false; break;
        case Event::KeyDown:
            // A repeated down for a key already held is no new press. A key that goes down and up
            // within one frame is still in keysPressed_, though keyHeld is already false.
            if (!keys_[e.name]) keysPressed_.push_back(e.name);
            keys_[e.name] = true;
            break;
        case Event::KeyUp: keys_[e.name] = false; break;
        case Event::Text: typed_ += e.name; break;
        case Event::PadDown:
            if (!padHeld_) padPressed_ = true;
            padHeld_ = true;
            break;
        case Event::PadUp: padHeld_ = false; break;
        }
    }
    queue_ = std::move(later);
    // The mark outlives the release by one frame, so code that handles the release can still ask
    // whether the press belonged to the UI.
    if (!held_ && !released_) overUi_ = false;
    // This has to come after the queue is replayed and blocked_ is cleared, since keyHeld depends
    // on both. Opposite keys cancel out: "a" and "d" together give 0.
    keyAxes_.x = (keyHeld("d") || keyHeld("right") ? 1.f : 0.f) - (keyHeld("a") || keyHeld("left") ? 1.f : 0.f);
    keyAxes_.y = (keyHeld("w") || keyHeld("up") ? 1.f : 0.f) - (keyHeld("s") || keyHeld("down") ? 1.f : 0.f);
}

bool Input::keyHeld(std::string_view name) const {
    if (blocked_) return false;
    auto it = keys_.find(std::string(name));
    return it != keys_.end() && it->second;
}

bool Input::keyPressed(std::string_view name) const {
    if (blocked_) return false;
    return std::find(keysPressed_.begin(), keysPressed_.end(), name) != keysPressed_.end();
}

float Input::axis(std::string_view name) const {
    bool h = name == "Horizontal";
    if (blocked_ || (!h && name != "Vertical")) return 0;
    float v = h ? virtual_.x : virtual_.y;
    // A pushed joystick or an override decides both axes: with the joystick at (0.5, 0),
    // "Vertical" is 0 even while "w" is held. Keyboard and stick are chosen per axis, so "d" with
    // the stick's y at 0.6 gives (1, 0.6).
    if (virtual_.x != 0 || virtual_.y != 0) return v;
    if (override_.x != 0 || override_.y != 0) return h ? override_.x : override_.y;
    float k = h ? keyAxes_.x : keyAxes_.y;
    if (k != 0) return k;
    float s = h ? stick_.x : stick_.y;
    return std::abs(s) < 0.15f ? 0.f : s;   // dead zone: a resting stick must not drift the fighter
}

}  // namespace tb

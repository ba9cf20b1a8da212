#include "engine/input/SdlInput.h"

#include "engine/input/Input.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace tb {

namespace {

uint32_t bit(int button) { return 1u << static_cast<unsigned>(button); }

// Sets or clears one button of a group; true when the group went from none held to some, or back.
bool setHeld(uint32_t& held, uint32_t b, bool down) {
    const bool before = held != 0;
    held = down ? held | b : held & ~b;
    return before != (held != 0);
}

// -32768..32767 to -1..1: full left reads exactly as the "a" key does.
float stickValue(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.f, -1.f, 1.f); }

const char* dpadKey(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "right";
    default: return nullptr;
    }
}

// SDL's key names in lower case: "escape", "space", "left", "a" ...
std::string keyName(SDL_Keycode k) {
    std::string n = SDL_GetKeyName(k);
    for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

}  // namespace

SdlInput::SdlInput(Input& input) : input_(input) {}

SdlInput::~SdlInput() {
    if (pad_) SDL_GameControllerClose(pad_);
}

void SdlInput::setScreen(glm::ivec2 windowSize, glm::ivec2 pixelSize) {
    glm::ivec2 w = glm::max(windowSize, glm::ivec2(1));
    pixels_ = glm::vec2(glm::max(pixelSize, glm::ivec2(1)));
    mouseScale_ = pixels_ / glm::vec2(w);
}

void SdlInput::measure(SDL_Window* window) {
    int w = 1, h = 1;
    SDL_GetWindowSize(window, &w, &h);
    int dw = w, dh = h;
    if (SDL_Renderer* r = SDL_GetRenderer(window)) SDL_GetRendererOutputSize(r, &dw, &dh);
    setScreen({w, h}, {dw, dh});
}

void SdlInput::press(glm::vec2 at) {
    last_ = at;
    input_.pointerDown(at);
}

void SdlInput::move(glm::vec2 at) {
    last_ = at;
    input_.pointerMove(at);
}

void SdlInput::release(glm::vec2 at) {
    last_ = at;
    pointer_ = Pointer::None;
    input_.pointerUp(at);
}

// A window that loses the focus may never hear the finger or the button come up (a call on a
// phone, a switch of window): what is held is let go where it last was, so the joystick does not
// keep pushing when the player returns.
void SdlInput::releaseAll() {
    if (pointer_ != Pointer::None) release(last_);
    if (secondaryHeld_) input_.secondary(false);
    secondaryHeld_ = false;
}

void SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // A mouse event that SDL marks as the copy of a touch: the finger events carry that
        // touch already.
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const glm::vec2 at = glm::vec2(e.button.x, e.button.y) * mouseScale_;
        if (e.button.button == SDL_BUTTON_LEFT) {
            if (down && pointer_ == Pointer::None) {
                pointer_ = Pointer::Mouse;
                press(at);
            } else if (!down && pointer_ == Pointer::Mouse) {
                release(at);
            }
        } else if (e.button.button == SDL_BUTTON_RIGHT && down != secondaryHeld_) {
            secondaryHeld_ = down;
            input_.secondary(down);
        }
        break;
    }
    case SDL_MOUSEMOTION:
        // Off the window while the button is held, positions run past its edges: the joystick
        // keeps its direction, and the release still comes (SDL captures the mouse meanwhile).
        if (e.motion.which != SDL_TOUCH_MOUSEID && pointer_ != Pointer::Finger)
            move(glm::vec2(e.motion.x, e.motion.y) * mouseScale_);
        break;
    case SDL_FINGERDOWN:
        if (pointer_ == Pointer::None) {
            pointer_ = Pointer::Finger;
            finger_ = e.tfinger.fingerId;
            press(glm::vec2(e.tfinger.x, e.tfinger.y) * pixels_);
        }
        break;
    case SDL_FINGERMOTION:
        if (pointer_ == Pointer::Finger && e.tfinger.fingerId == finger_)
            move(glm::vec2(e.tfinger.x, e.tfinger.y) * pixels_);
        break;
    case SDL_FINGERUP:
        if (pointer_ == Pointer::Finger && e.tfinger.fingerId == finger_)
            release(glm::vec2(e.tfinger.x, e.tfinger.y) * pixels_);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!e.key.repeat) input_.key(keyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        break;
    case SDL_TEXTINPUT: input_.text(e.text.text); break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            e.window.event == SDL_WINDOWEVENT_HIDDEN)
            releaseAll();
        break;
    default: handleController(e); break;
    }
}

void SdlInput::handleController(const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        if (!pad_) openController(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (pad_ && e.cdevice.which == padId_) {
            letGoOfController();
            SDL_GameControllerClose(pad_);
            pad_ = nullptr;
            padId_ = -1;
            // Another controller that is still plugged in takes over.
            for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
                if (SDL_IsGameController(i)) openController(i);
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (!pad_ || e.caxis.which != padId_) break;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = stickValue(e.caxis.value);
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = -stickValue(e.caxis.value);   // SDL's y grows downward
        else break;
        input_.controllerStick(stick_);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        if (!pad_ || e.cbutton.which != padId_) break;
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        const int button = e.cbutton.button;
        if (const char* key = dpadKey(button)) {
            setHeld(dpadHeld_, bit(button), down);
            input_.key(key, down);   // the d-pad moves as the arrow keys do
        } else if (button == SDL_CONTROLLER_BUTTON_BACK || button == SDL_CONTROLLER_BUTTON_B) {
            if (setHeld(backHeld_, bit(button), down)) input_.key("escape", down);
        } else if (button != SDL_CONTROLLER_BUTTON_START && button != SDL_CONTROLLER_BUTTON_GUIDE) {
            if (setHeld(releaseHeld_, bit(button), down)) input_.controllerButton(down);
        }
        break;
    }
    default: break;
    }
}

void SdlInput::openController(int deviceIndex) {
    pad_ = SDL_GameControllerOpen(deviceIndex);
    if (!pad_) {
        spdlog::warn("controller {} could not be opened: {}", deviceIndex, SDL_GetError());
        return;
    }
    padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
    spdlog::info("controller: {}", SDL_GameControllerName(pad_) ? SDL_GameControllerName(pad_) : "unnamed");
}

// What the controller held is let go, so an unplugged stick does not keep steering.
void SdlInput::letGoOfController() {
    if (stick_ != glm::vec2(0)) input_.controllerStick({0, 0});
    stick_ = {0, 0};
    if (releaseHeld_) input_.controllerButton(false);
    if (backHeld_) input_.key("escape", false);
    for (int b = SDL_CONTROLLER_BUTTON_DPAD_UP; b <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT; ++b)
        if (dpadHeld_ & bit(b)) input_.key(dpadKey(b), false);
    releaseHeld_ = backHeld_ = dpadHeld_ = 0;
}

}  // namespace tb

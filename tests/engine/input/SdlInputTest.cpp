// SDL's events as the game's input: touch and mouse as one pointer, HiDPI scaling, and a game
// controller (SDL's virtual one) reaching the input the keys reach.

#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tb;

namespace {

// Finger coordinates are fractions of the window, as SDL reports touches, so a test's expected
// pixel is the fraction times the drawable size: x 0.25 of 1280 is 320.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Mouse coordinates are window units, not fractions. A `which` of 0 stands for an ordinary mouse;
// SDL_TOUCH_MOUSEID there marks an event that SDL made up from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// The scancode and modifiers stay zero, so the keycode alone has to be enough for the translator.
SDL_Event keyEvent(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
}

// One frame: the events that arrive before it, and the pointer as the frame then sees it.
struct Frame {
    // Handled in this order, all before beginFrame(). Order matters: in the two-finger case the
    // finger listed first becomes the pointer.
    std::vector<SDL_Event> events;
    // Pressed and released are edges that hold for one frame, while held is the state. The frame
    // of a press expects pressed and held together; the frame of a release expects released
    // without held.
    bool pressed, held, released;
    glm::vec2 at;
};

// Frames within a case build on each other: a finger put down in frame 0 is still down in frame 1
// unless an event lifts it. A frame inserted in the middle therefore changes what the later ones
// must expect.
TEST(SdlInput, TouchAndMouseMakeOnePointerInDrawablePixels) {
    // In the first case the twin's press at (3, 3) comes before the finger's, yet the pointer must
    // be at (320, 360), where the finger is. The twin's release two frames later must not end the
    // hold either.
    const Uint32 twin = SDL_TOUCH_MOUSEID;
    struct Case {
        const char* name;
        // The two sizes differ only in the HiDPI case. There the mouse at (100, 50) is doubled to
        // (200, 100), since 1280 / 640 is 2, while a finger at (0.5, 0.25) is multiplied by the
        // drawable size straight away and gives (640, 180).
        glm::ivec2 window, pixels;
        // Positions are not clamped to the window: a finger at (-0.05, 1.2) on 1280 by 720 is
        // expected at (-64, 864).
        std::vector<Frame> frames;
    } cases[] = {
        {"a touch with its mouse twin: the twin is never a second pointer",
         {1280, 720}, {1280, 720},
         {{{mouseButton(SDL_MOUSEBUTTONDOWN, 3, 3, SDL_BUTTON_LEFT, twin), finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f)},
           true, true, false, {320, 360}},
          {{finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), mouseMotion(9, 9, twin)}, false, true, false, {640, 360}},
          {{mouseButton(SDL_MOUSEBUTTONUP, 9, 9, SDL_BUTTON_LEFT, twin)}, false, true, false, {640, 360}},
          {{finger(SDL_FINGERUP, 7, 0.5f, 0.5f)}, false, false, true, {640, 360}}}},
        {"two fingers: the first one down is the pointer until it lifts",
         {1280, 720}, {1280, 720},
         {{{finger(SDL_FINGERDOWN, 1, 0.25f, 0.5f), finger(SDL_FINGERDOWN, 2, 0.75f, 0.5f)}, true, true, false, {320, 360}},
          {{finger(SDL_FINGERMOTION, 2, 0.8f, 0.2f), finger(SDL_FINGERMOTION, 1, 0.3f, 0.5f),
            finger(SDL_FINGERMOTION, 2, 0.9f, 0.9f)},
           false, true, false, {384, 360}},
          {{finger(SDL_FINGERUP, 2, 0.9f, 0.9f)}, false, true, false, {384, 360}},
          {{finger(SDL_FINGERUP, 1, 0.3f, 0.5f)}, false, false, true, {384, 360}},
          {{finger(SDL_FINGERDOWN, 3, 0.5f, 0.25f)}, true, true, false, {640, 180}}}},
        {"a drag off the window keeps going past the edge and still lets go",
         {1280, 720}, {1280, 720},
         {{{mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100)}, true, true, false, {100, 100}},
          {{mouseMotion(-40, 300)}, false, true, false, {-40, 300}},
          {{mouseButton(SDL_MOUSEBUTTONUP, -60, 310)}, false, false, true, {-60, 310}},
          {{finger(SDL_FINGERDOWN, 4, 0.1f, 0.5f), finger(SDL_FINGERMOTION, 4, -0.05f, 1.2f)}, true, true, false, {-64, 864}},
          {{finger(SDL_FINGERUP, 4, -0.1f, 1.2f)}, false, false, true, {-128, 864}}}},
        {"the window losing the focus lets go of a held finger, and the next one is the pointer",
         {1280, 720}, {1280, 720},
         {{{finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f)}, true, true, false, {640, 360}},
          {{windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, false, false, true, {640, 360}},
          {{finger(SDL_FINGERUP, 5, 0.6f, 0.6f), finger(SDL_FINGERDOWN, 6, 0.25f, 0.25f)}, true, true, false, {320, 180}}}},
        {"a HiDPI window: mouse coordinates are scaled to the drawable pixels, touches to its size",
         {640, 360}, {1280, 720},
         {{{mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50)}, true, true, false, {200, 100}},
          {{mouseMotion(320, 180), finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f)}, false, true, false, {640, 360}},
          {{mouseButton(SDL_MOUSEBUTTONUP, 320, 180), finger(SDL_FINGERUP, 8, 0.9f, 0.9f)}, false, false, true, {640, 360}},
          {{finger(SDL_FINGERDOWN, 9, 0.5f, 0.25f)}, true, true, false, {640, 180}}}},
    };
    for (const Case& c : cases) {
        // A new input and translator for each case, so a pointer left down at the end of one (as
        // in the two-finger case) cannot block the first press of the next.
        Input input;
        SdlInput sdl(input);
        // Set before the first event, because both the mouse scale and the touch scale come from
        // these sizes.
        sdl.setScreen(c.window, c.pixels);
        for (size_t f = 0; f < c.frames.size(); ++f) {
            const Frame& frame = c.frames[f];
            for (const SDL_Event& e : frame.events) sdl.handle(e);
            // beginFrame() comes after the events, as it turns what was collected into the edges
            // and the position that the frame reads.
            input.beginFrame();
            const std::string where = std::string(c.name) + ", frame " + std::to_string(f);
            EXPECT_EQ(input.pointerPressed(), frame.pressed) << where;
            EXPECT_EQ(input.pointerHeld(), frame.held) << where;
            EXPECT_EQ(input.pointerReleased(), frame.released) << where;
            // Compared with a few units of rounding allowed, since products such as 0.3f * 1280
            // need not come out as exactly 384.
            EXPECT_FLOAT_EQ(input.pointerPosition().x, frame.at.x) << where;
            EXPECT_FLOAT_EQ(input.pointerPosition().y, frame.at.y) << where;
        }
    }
}

// SDL's virtual game controller, with every axis and button a real one has.
class VirtualPad : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    // Runs after a failed assertion too, so unplug() has to cope with a controller that is already
    // gone or was never attached. The joystick is closed before its subsystem shuts down.
    void TearDown() override {
        unplug();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    }
    // The axis and button counts are the ends of SDL's controller enums, so an enum value serves
    // directly as the index on the virtual joystick. The last argument gives it no hats: the d-pad
    // is made of buttons. A failed ASSERT here leaves only this helper, not the calling test.
    void plugIn() {
        device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                            SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device_, 0) << SDL_GetError();
        stick_ = SDL_JoystickOpen(device_);
        ASSERT_NE(stick_, nullptr) << SDL_GetError();
    }
    // The handle is closed before the device is detached. Resetting both fields makes a second
    // call do nothing, which TearDown() relies on.
    void unplug() {
        if (stick_) SDL_JoystickClose(stick_);
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
        stick_ = nullptr;
        device_ = -1;
    }
    // Whatever SDL has queued goes to the translator.
    void deliver(SdlInput& sdl) {
        // Values set on a virtual joystick become events only when SDL updates its joysticks,
        // which pumping does. Without a deliver() after axis() or button() the translator would
        // see no change.
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e)) sdl.handle(e);
    }

public:
    // Public because the case lambdas call these through a plain VirtualPad&, where protected
    // access would be refused even inside a derived test.
    void axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(stick_, a, v); }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(stick_, b, down ? 1 : 0); }

private:
    // -1 means nothing is attached; 0 is a valid device index.
    int device_ = -1;
    SDL_Joystick* stick_ = nullptr;
};

struct Reading {
    float horizontal, vertical;
    bool release, back;
    // Floats are compared exactly, so a full push must read as 1 or -1 to the last bit and a
    // resting stick as 0.
    friend bool operator==(const Reading&, const Reading&) = default;
};

std::ostream& operator<<(std::ostream& os, const Reading& r) {
    return os << "{h " << r.horizontal << ", v " << r.vertical << ", release " << r.release << ", back " << r.back << "}";
}

// All four values are read every time, so a case also proves that the others stayed quiet: B must
// give back without release.
Reading read(const Input& in) {
    return {in.axis("Horizontal"), in.axis("Vertical"), in.controllerButtonPressed(), in.backPressed()};
}

// SDL's stick y grows downwards and "Vertical" grows upwards, so -32768 is expected as +1. Both
// ends must land on a whole 1 although SDL's range is lopsided (-32768 to 32767). A value of 3000,
// about 0.09 of the range, has to read as 0.
TEST_F(VirtualPad, StickButtonsAndBackReachTheInputTheKeysReach) {
    struct Case {
        const char* what;
        std::function<void(VirtualPad&)> onPad;
        SDL_Keycode key;   // the key that means the same, or 0
        Reading expected;
    } cases[] = {
        {"stick right", [](VirtualPad& p) { p.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767); }, SDLK_d, {1, 0, false, false}},
        {"stick fully left", [](VirtualPad& p) { p.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768); }, SDLK_a, {-1, 0, false, false}},
        {"stick up", [](VirtualPad& p) { p.axis(SDL_CONTROLLER_AXIS_LEFTY, -32768); }, SDLK_w, {0, 1, false, false}},
        {"stick down", [](VirtualPad& p) { p.axis(SDL_CONTROLLER_AXIS_LEFTY, 32767); }, SDLK_s, {0, -1, false, false}},
        {"stick resting a little off centre", [](VirtualPad& p) { p.axis(SDL_CONTROLLER_AXIS_LEFTX, 3000); }, 0,
         {0, 0, false, false}},
        {"d-pad left", [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true); }, SDLK_LEFT,
         {-1, 0, false, false}},
        {"A", [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_A, true); }, 0, {0, 0, true, false}},
        {"X", [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_X, true); }, 0, {0, 0, true, false}},
        {"back", [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_BACK, true); }, SDLK_ESCAPE, {0, 0, false, true}},
        {"B", [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_B, true); }, SDLK_ESCAPE, {0, 0, false, true}},
    };
    for (const Case& c : cases) {
        // A new controller per case, so no stick or button is still pushed from the case before.
        plugIn();
        Input fromPad;
        {
            // The inner scope ends the translator while the controller is still attached; unplug()
            // comes after it.
            SdlInput sdl(fromPad);
            deliver(sdl);   // the controller arrives and is opened
            c.onPad(*this);
            deliver(sdl);
            fromPad.beginFrame();
            EXPECT_EQ(read(fromPad), c.expected) << c.what;
        }
        unplug();
        // Cases with key 0 have no key to compare with and check the controller alone.
        if (c.key) {
            Input fromKeys;
            SdlInput sdl(fromKeys);
            sdl.handle(keyEvent(SDL_KEYDOWN, c.key));
            fromKeys.beginFrame();
            EXPECT_EQ(read(fromKeys), c.expected) << c.what << " as a key";
        }
    }
}

TEST_F(VirtualPad, AnUnpluggedControllerLetsGoAndTheNextOneTakesOver) {
    Input input;
    SdlInput sdl(input);
    plugIn();
    deliver(sdl);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    button(SDL_CONTROLLER_BUTTON_BACK, true);
    deliver(sdl);
    input.beginFrame();
    EXPECT_EQ(read(input), (Reading{1, 0, false, true}));
    // The back button is held as the escape key. This state lasts over frames, so it shows below
    // whether the unplugging really let go.
    EXPECT_TRUE(input.keyHeld("escape"));

    unplug();
    // The translator learns of the removal only from the event, so it must be delivered before the
    // frame begins.
    deliver(sdl);
    input.beginFrame();
    EXPECT_EQ(read(input), (Reading{0, 0, false, false})) << "nothing keeps steering once it is gone";
    EXPECT_FALSE(input.keyHeld("escape"));

    plugIn();
    deliver(sdl);
    // Other controls than the first time, so a leftover would show: horizontal must be 0 and back
    // false, though the first controller was unplugged with both active.
    axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    button(SDL_CONTROLLER_BUTTON_A, true);
    deliver(sdl);
    input.beginFrame();
    EXPECT_EQ(read(input), (Reading{0, 1, true, false})) << "a controller plugged in again drives the fighter";
}

}  // namespace

#pragma once

#include <glm/vec2.hpp>

#include <cstdint>

union SDL_Event;
struct SDL_Window;
struct _SDL_GameController;

namespace tb {

class Input;

// Turns SDL's events into the game's input: mouse and touch become the one pointer, in drawable
// pixels; keys and typed text pass on by name; the first game controller found drives the stick,
// its release button and the back key. The window loop hands it every event and keeps its own
// business (quitting, pausing in the background, fullscreen).
class SdlInput {
public:
    explicit SdlInput(Input& input);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // The window's size in SDL's coordinates and its drawable size in pixels. Mouse positions are
    // scaled by their ratio (a HiDPI window has more pixels than coordinates); touches arrive as
    // 0..1 of the window and are scaled by the pixel size.
    void setScreen(glm::ivec2 windowSize, glm::ivec2 pixelSize);
    // setScreen from the window and its renderer.
    void measure(SDL_Window* window);

    // Every event of the window loop may come here; those that are not input change nothing.
    void handle(const SDL_Event& e);

private:
    void press(glm::vec2 at);
    void move(glm::vec2 at);
    void release(glm::vec2 at);
    void releaseAll();
    void handleController(const SDL_Event& e);
    void openController(int deviceIndex);
    void letGoOfController();

    Input& input_;
    glm::vec2 mouseScale_{1, 1};
    glm::vec2 pixels_{1280, 720};
    glm::vec2 last_{0};
    // The pointer is the mouse's left button or the first finger down, never both at once.
    enum class Pointer { None, Mouse, Finger } pointer_ = Pointer::None;
    int64_t finger_ = 0;
    bool secondaryHeld_ = false;
    _SDL_GameController* pad_ = nullptr;
    int32_t padId_ = -1;   // SDL's instance id of pad_
    glm::vec2 stick_{0};
    // Controller buttons held, one bit per SDL button, per meaning: the input hears one press
    // when the first of a group goes down and one release when the last comes up.
    uint32_t releaseHeld_ = 0, backHeld_ = 0, dpadHeld_ = 0;
};

}  // namespace tb

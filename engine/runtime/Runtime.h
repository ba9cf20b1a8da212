#pragma once

#include "engine/content/ContentProblem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace tb {

class World;
class ContentDb;
class PrefStore;
class Clock;
class Random;
class Input;
class RenderDevice;
class SpriteLibrary;
class TextCache;
class RenderSystem;
class AudioDevice;
class AudioSystem;
class LocalNotifications;

struct RuntimeOptions {
    std::string contentDir;
    std::string profilePath;        // empty: a profile in memory only (tests, simulations)
    uint64_t seed = 1;
    int width = 1280, height = 720;  // the screen of a headless or offscreen run
    enum class Video { Null, Offscreen, Window } video = Video::Null;
    SDL_Window* window = nullptr;    // for Video::Window
    bool vsync = true;
    bool softwareRenderer = false;
    bool realAudio = false;          // the SDL mixer, else the null device
    bool draw = true;                // false: frames skip drawing (simulations); screenshots still draw
    bool showFrameTime = false;      // the frame-time overlay from the start (F3 switches it)
};

// Everything one running game needs, put together: content, profile (with its local notifications),
// clock, random, input, drawing, sound and the world. The app, the tests and the benchmarks all start the game this way.
class Runtime {
public:
    explicit Runtime(const RuntimeOptions& options);
    ~Runtime();

    World& world() { return *world_; }
    ContentDb& content() { return *content_; }
    PrefStore& prefs() { return *prefs_; }
    Clock& clock() { return *clock_; }
    Random& random() { return *random_; }
    Input& input() { return *input_; }
    RenderSystem& render() { return *render_; }
    AudioSystem& audio() { return *audio_; }
    LocalNotifications& notifications() { return *notifications_; }
    const std::vector<ContentProblem>& contentProblems() const { return problems_; }
    const std::string& profileMessage() const { return profileMessage_; }

    // One frame of dt seconds.
    void frame(float dt);
    // Time the loop would otherwise sleep through before the next frame, `ms` from now: sprites and
    // texts noted for later are prepared in it (RenderSystem::prepareAhead), a step at a time (the
    // largest take ~3 ms, which the caller leaves out of ms).
    void spareTime(double ms);
    // Draws the current frame into an offscreen picture and writes it as PNG.
    bool screenshot(const std::string& path, std::string& error);
    // Where the game's content lives when nothing says otherwise.
    static std::string defaultContentDir(const char* argv0);

private:
    RuntimeOptions options_;
    std::vector<ContentProblem> problems_;
    std::string profileMessage_;
    std::unique_ptr<ContentDb> content_;
    std::unique_ptr<PrefStore> prefs_;
    std::unique_ptr<LocalNotifications> notifications_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<RenderDevice> device_;
    std::unique_ptr<SpriteLibrary> sprites_;
    std::unique_ptr<TextCache> text_;
    std::unique_ptr<RenderSystem> render_;
    std::unique_ptr<AudioDevice> audioDevice_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<World> world_;
    double lastFrameStartMs_ = -1;
};

}  // namespace tb

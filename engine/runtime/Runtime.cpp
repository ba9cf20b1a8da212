/*
 * Builds the services of one running game, lends them to a world and runs that world frame by
 * frame. The constructor goes from content and profile through input, drawing and sound to the
 * world, because later parts take references or pointers to earlier ones. frame runs the world,
 * may spend a little time preparing sprites and texts, then updates the sound and records timings;
 * spareTime does the same preparation between frames. screenshot draws the same world through a
 * second, temporary render system.
 */
#include "engine/runtime/Runtime.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentDb.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/notify/LocalNotifications.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Language.h"
#include "engine/platform/Random.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/TextCache.h"
#include "engine/runtime/EngineWorld.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <filesystem>

namespace tb {

Runtime::Runtime(const RuntimeOptions& o) : options_(o) {
    content_ = std::make_unique<ContentDb>(o.contentDir);
    content_->load(problems_);
    // Problems are logged and kept for contentProblems, but they do not stop the start.
    for (auto& p : problems_) spdlog::error("content: {}", p.toString());

    if (o.profilePath.empty()) {
        prefs_ = PrefStore::inMemory();
    } else {
        PrefStore::OpenReport report;
        prefs_ = PrefStore::open(o.profilePath, &report);
        profileMessage_ = report.message;
    }
    notifications_ = std::make_unique<LocalNotifications>(prefs_->notifications());
    clock_ = std::make_unique<Clock>();
    random_ = std::make_unique<Random>(o.seed);
    input_ = std::make_unique<Input>();

    switch (o.video) {
    case RuntimeOptions::Video::Window: device_ = makeWindowRenderDevice(o.window, o.vsync, o.softwareRenderer); break;
    case RuntimeOptions::Video::Offscreen: device_ = makeOffscreenRenderDevice(o.width, o.height); break;
    case RuntimeOptions::Video::Null: device_ = makeNullRenderDevice(o.width, o.height); break;
    }
    sprites_ = std::make_unique<SpriteLibrary>(*device_, content_->dir("sprites"));
    text_ = std::make_unique<TextCache>(*device_, content_->dir("fonts"));
    render_ = std::make_unique<RenderSystem>(*device_, *sprites_, *text_);
    render_->frameTimeOverlay().visible = o.showFrameTime;

    if (o.realAudio) {
        std::string error;
        audioDevice_ = makeSdlAudioDevice(&error);
        if (!audioDevice_) spdlog::warn("no sound: {}", error);
    }
    // Also reached when the real device could not be opened, so a machine without sound gets a
    // warning and the game still runs.
    if (!audioDevice_) audioDevice_ = makeNullAudioDevice();
    audio_ = std::make_unique<AudioSystem>(*audioDevice_, content_.get());

    // These are bare pointers: this object keeps ownership, so the world must not outlive it.
    Services s;
    s.prefs = prefs_.get();
    s.clock = clock_.get();
    s.random = random_.get();
    s.input = input_.get();
    s.audio = audio_.get();
    s.render = render_.get();
    s.content = content_.get();
    s.notifications = notifications_.get();
    world_ = std::make_unique<EngineWorld>(s);
    world_->setDrawing(o.draw);
    RenderSystem* rs = render_.get();
    // The lambda holds a bare pointer to the render system, which is fine because the destructor
    // resets world_ before render_ goes.
    world_->physics().drawOrderOf = [rs](const Object& obj) { return rs->drawOrderOf(obj); };
}

Runtime::~Runtime() {
    // Components go first: they still reach the services while they are destroyed.
    world_.reset();
    // Synced after the world is gone, so that changes components make to the profile while being
    // destroyed are not missed.
    if (prefs_) prefs_->sync();
    // The language a player chose belongs to this game's profile; the next game reads its own.
    setLanguageChoice("");
}

void Runtime::frame(float dt) {
    using Ms = std::chrono::duration<double, std::milli>;
    const double startMs = Ms(std::chrono::steady_clock::now().time_since_epoch()).count();
    const uint64_t drawn = render_->framesDrawn();
    world_->RunFrame(dt);
    // Sprites noted for later are painted a step at a time while the frame is short (a step of
    // the largest takes up to ~3 ms), then hidden texts laid out, only in frames that were drawn.
    constexpr double kPaintAheadUntilMs = 3;
    // The counter moves only if RunFrame drew, so frames with drawing switched off spend nothing
    // on preparation.
    if (render_->framesDrawn() != drawn)
        render_->prepareAhead([&] {
            // The 3 ms count from the start of the frame, not from here: after 2 ms of world work
            // about 1 ms is left, and after 5 ms the test is false at once.
            return Ms(std::chrono::steady_clock::now().time_since_epoch()).count() - startMs < kPaintAheadUntilMs;
        });
    audio_->update(dt);
    FrameTimeOverlay& overlay = render_->frameTimeOverlay();
    // The press is this frame's; the overlay shows from the next one.
    if (input_->keyPressed("f3")) overlay.visible = !overlay.visible;
    const double endMs = Ms(std::chrono::steady_clock::now().time_since_epoch()).count();
    // The first value runs from start to start and so includes any wait between frames; the second
    // is the work done in this call. Starts at 1000 and 1016 ms record 16. The first frame has no
    // earlier start, marked by -1, and records 0.
    overlay.record(lastFrameStartMs_ < 0 ? 0 : startMs - lastFrameStartMs_, endMs - startMs);
    lastFrameStartMs_ = startMs;
}

void Runtime::spareTime(double ms) {
    using Ms = std::chrono::duration<double, std::milli>;
    const auto start = std::chrono::steady_clock::now();
    render_->prepareAhead([&] { return Ms(std::chrono::steady_clock::now() - start).count() < ms; });
}

bool Runtime::screenshot(const std::string& path, std::string& error) {
    // A separate offscreen device, so a headless run needs no window and keeps its null device.
    auto device = makeOffscreenRenderDevice(device_->width(), device_->height());
    if (!device) {
        error = "cannot create an offscreen picture";
        return false;
    }
    SpriteLibrary sprites(*device, content_->dir("sprites"));
    TextCache text(*device, content_->dir("fonts"));
    RenderSystem rs(*device, sprites, text);
    // Insets and overlay state are copied so that the picture is laid out like the running game's.
    rs.setInsets(render_->insets());
    rs.frameTimeOverlay() = render_->frameTimeOverlay();
    RenderSystem* saved = world_->services().render;
    // Components ask the world for its render system while they work, so it has to be the
    // temporary one during this draw. The old pointer must be back before rs goes out of scope, or
    // the world would keep a dangling one.
    world_->services().render = &rs;
    rs.draw(*world_);
    world_->services().render = saved;
    Image img;
    if (!device->readPixels(img)) {
        error = "cannot read the picture back";
        return false;
    }
    return writePng(img, path, &error);
}

std::string Runtime::defaultContentDir(const char* argv0) {
    namespace fs = std::filesystem;
    // A variable that is set and not empty wins without a check that the folder exists. After it
    // come the folders beside the executable, which must exist, and last a fixed path.
    if (const char* env = std::getenv("TETHERBLADE_CONTENT"); env && *env) return env;
    std::error_code ec;
    if (argv0) {
        fs::path exe = fs::weakly_canonical(fs::path(argv0), ec).parent_path();
        for (auto candidate : {exe / "content", exe / "../share/tetherblade/content"})
            if (fs::is_directory(candidate, ec)) return candidate.string();
    }
#ifdef TB_SOURCE_CONTENT_DIR
    return TB_SOURCE_CONTENT_DIR;
#else
    return "content";
#endif
}

}  // namespace tb

#pragma once

// A lesson scene of its own: a camera, the player's body "HERO/_BodyMain" (a light dynamic body
// with the fighter control, fight started, holding the weapon "Blade"), an opponent "Bot", the
// joystick, the release control and every hint object and sound the lessons look for by name,
// plus whatever objects a test adds. Unscaled frames of 1/60 s; taps through the input.

#include "engine/core/World.h"
#include "engine/platform/Random.h"
#include "engine/prefs/PrefStore.h"
#include "tests/support/TestContent.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace tb::test {

class LessonWorld {
public:
    static constexpr float kFrame = 1.f / 60;

    LessonWorld();
    // `lesson` is a component put on the main camera (or null); `extra` objects join the scene.
    World& start(const std::string& scene, nlohmann::json lesson, nlohmann::json extra = nlohmann::json::array());

    World& world() { return *tw.world; }
    PrefStore& prefs() { return *prefs_; }
    Object& find(const std::string& path);
    bool active(const std::string& path);   // exists and is active in the hierarchy
    bool exists(const std::string& path);   // exists, active or not (not yet destroyed)
    float timeScale() { return world().time().timeScale; }
    void frames(int n = 1) { tw.frames(n, kFrame); }
    void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }
    void tap();               // down for one frame, then up for one
    void moveHero(float x, float y);

    TestWorld tw;

private:
    std::unique_ptr<PrefStore> prefs_;
    Random random_{3};
};

}  // namespace tb::test

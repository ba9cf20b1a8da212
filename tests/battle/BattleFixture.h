#pragma once

// A tiny battle over a content folder of its own: a camera, a match controller, the player's
// fighter and a few enemies, the battle controls, a pause menu and a row of world buttons, with a
// profile in memory and a seeded random generator. One fixed physics step per frame.

#include "engine/core/World.h"
#include "engine/platform/Random.h"
#include "engine/prefs/PrefStore.h"
#include "tests/support/TestContent.h"

#include <memory>
#include <string>

namespace tb {
class MainConfig;
class Controll;
class Stats;
}  // namespace tb

namespace tb::test {

struct BattleOptions {
    bool story = false;
    bool arena = false;
    bool survival = false;
    int enemies = 1;
    int deathForWin = 0;
    float limitVelocity = 10;
    float speed = 10;
    bool skinCatalogue = false;  // a "_SkinCollector" with three skins; skin i adds 10 × i health
    bool weapon = false;         // a kinematic "Weapon" body without colliders, not yet held
    bool countdown = false;      // a "FightCountdown" of 0.5 s per word, the last held 0.4 s
};

class BattleWorld {
public:
    static constexpr float kStep = 0.02f;  // a frame of exactly one physics step

    BattleWorld();
    // Writes the content, makes the world and loads the scene "Fight". Profile keys written
    // before this are seen by the creation rules.
    World& start(const BattleOptions& options = {});

    World& world() { return *tw.world; }
    Input& input() { return tw.input; }
    PrefStore& prefs() { return *prefs_; }
    // By name or path; a path may start at any object's name, not only at a root.
    Object& find(const std::string& path);
    MainConfig& match();
    Controll& control(const std::string& root = "HERO");
    Stats& stats(const std::string& root = "HERO");
    void frames(int n = 1) { tw.frames(n, kStep); }
    // The countdown's job: the fight starts at the next frame.
    void startFight();
    // A finger down on the object (through the camera) for one frame, then up.
    void tap(Object& object);

    TestWorld tw;

private:
    std::unique_ptr<PrefStore> prefs_;
    Random random_{7};
};

}  // namespace tb::test

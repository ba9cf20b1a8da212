#pragma once

// A small battle over a content folder of its own, for the reward panel, the result screens and
// the chests: a camera, a story/arena/survival match controller with the player's body, a result
// screen template "Win" and "Lose" (each a victoryMainPrefab over a fourteen-text panel named
// "GetResourcesPlayMode"), a weapon chest "WeaponChest" with a resource panel, a scroll chest
// "ScrollChest", a catalogue of 31 weapons whose pictures are "t/w0".."t/w30", the pause button,
// and optionally a bonus "Dialog" and the weapon offer. Profile in memory, seeded generator.

#include "engine/core/World.h"
#include "engine/platform/Random.h"
#include "engine/prefs/PrefStore.h"
#include "tests/support/TestContent.h"

#include <memory>
#include <string>

namespace tb {
class GetResources;
class MainConfig;
}  // namespace tb

namespace tb::test {

struct RewardOptions {
    bool story = true;
    bool arena = false;
    bool survival = false;
    enum class Dialog { None, Weapon, Scroll } dialog = Dialog::None;
    int chestType = -20;        // of a weapon Dialog
    bool activeOnStart = true;  // of a scroll Dialog
    bool weaponOffer = false;   // the free-weapon offer "weaponOffer/frame/b_notNeed"
    bool menu = false;          // a "Menu" object (no Menu component: the game's is elsewhere)
};

class RewardWorld {
public:
    explicit RewardWorld(uint64_t seed = 1);
    World& start(const RewardOptions& options = {});
    // Only the content folder (tw.dir), for the content check.
    void writeContent(const RewardOptions& options = {});

    World& world() { return *tw.world; }
    PrefStore& prefs() { return *prefs_; }
    Random& random() { return random_; }
    Object& find(const std::string& path);  // throws when missing
    MainConfig& match();
    // A copy of a template of the fixture's content, at the origin.
    Object& instantiate(const std::string& templ);
    // The panel of a fresh "Win" screen made on its own (not through the controller).
    GetResources& panel();
    void frames(int n, float dt = 1.f / 50) { tw.frames(n, dt); }
    // The scene again, loaded and through its first frame.
    void reload();

    TestWorld tw;

private:
    std::unique_ptr<PrefStore> prefs_;
    Random random_;
};

}  // namespace tb::test

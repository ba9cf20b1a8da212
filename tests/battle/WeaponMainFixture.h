#pragma once

// A tiny arena for the weapon behaviours, over a content folder of its own: the player's fighter
// "HERO" and an enemy "Enemy" (a body and one hand each), a match controller listing both bodies,
// a camera that shakes, a catalogue of 25 small weapons "w/W0".."w/W24" (W<i> has damage 10 + i),
// the weapon under test "Blade" (a copy of W0 lying free), a second weapon "Other", an untagged
// "Wall", the damage number "dmgText" and the effect originals "flameEffect", "fireWeapon",
// "electicWeapon", "sunWeapon" and "weaponHere". A profile in memory and a seeded random generator; one fixed
// physics step per frame.
//
// Touches are delivered by hand (touch()), the way the engine delivers a contact, so a test
// decides exactly what the weapon struck and how fast it was moving; the weapons sit on a layer
// that collides with nothing unless `physical` is set.

#include "engine/core/World.h"
#include "engine/platform/Random.h"
#include "engine/prefs/PrefStore.h"
#include "profile/WeaponStats.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestContent.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>

namespace tb {
class Controll;
class Stats;
class WeaponMain;
}  // namespace tb

namespace tb::test {

struct WeaponArenaOptions {
    std::string scene = "Arena";  // a number makes it a story level's name
    bool physical = false;        // the weapons collide for real (layer "Weapon")
    bool spawner = false;         // a "weaponRespawn" object at (0, -3)
    bool arrow = false;           // a "weaponArrow" object following "Blade"
};

class WeaponArena {
public:
    static constexpr float kStep = 0.02f;  // a frame of exactly one physics step
    static constexpr int kCatalogue = 25;  // the smallest catalogue the game allows

    WeaponArena();
    // Writes the content, makes the world and loads the scene. Profile keys written before this
    // are seen by the creation rules.
    World& start(const WeaponArenaOptions& options = {});

    World& world() { return *tw.world; }
    PrefStore& prefs() { return *prefs_; }
    Object& find(const std::string& path);
    Object* findAny(const std::string& path) { return world().FindAny(path); }
    WeaponMain& weapon(const std::string& name = "Blade");
    Stats& stats(const std::string& root);
    Controll& control(const std::string& root);
    void frames(int n = 1) { tw.frames(n, kStep); }

    // The weapon, held by the root's body: holder and last holder set, the rope left slack so the
    // weapon stays where it is.
    void hold(const std::string& root, const std::string& name = "Blade");
    // The weapon at this velocity begins touching `part`, as a contact after a physics step is
    // delivered to every component of the weapon; its velocity is 0 again afterwards.
    void touch(const std::string& part, glm::vec2 velocity = {0, 0}, const std::string& name = "Blade");
    // Copies of "dmgText" alive now.
    int numbers();

    TestWorld tw;

private:
    std::unique_ptr<PrefStore> prefs_;
    Random random_{11};
};

// Every statistic of `got` equals `want`'s, to a few units in the last place.
void expectStats(const WeaponStats& got, const WeaponStats& want);

}  // namespace tb::test

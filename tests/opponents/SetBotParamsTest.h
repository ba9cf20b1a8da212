#pragma once

// Shared by the tests of the three bot set-ups: the spread of one set-up field over many seeds, and
// a small battle world with both catalogues, for the set-ups that must act on real objects.

#include "engine/platform/Random.h"
#include "engine/prefs/PrefStore.h"
#include "opponents/SetBotParams.h"
#include "tests/support/TestContent.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tb::test {

// A field of BotSetup, by the name the tables print.
enum class SetupField {
    Difficult,
    Weapon,
    Skin,
    Strength,
    Hp,
    Damage,
    Disarm,
    Crit,
    CritDamage,
    Stun,
    LifeSteal,
    Fire,
    StunResist,
    Revive,
    Regen
};
const char* fieldName(SetupField f);
float fieldValue(const BotSetup& s, SetupField f);

// A whole-number field must reach both ends of [lo, hi]; a real one must stay inside it.
// Fire is checked over the draws that set one, and must be set about one time in four.
struct Expect {
    SetupField field;
    float lo, hi;
    bool wholeNumbers = true;
};

// Draws `plan` under many seeds and checks every expectation, and that no weapon bonus is drawn
// when `bonus` is false. Failures name `label`.
void checkSpread(const std::string& label, const std::function<BotSetup(Random&)>& plan, bool bonus,
                 const std::vector<Expect>& expect);

// Catalogue sizes the shipped content meets: W = 32 weapons, N = 16 skins.
constexpr int kWeapons = 32;
constexpr int kSkins = 16;

// A world with "_WeaponCollector" (weapons "w/W0".."w/W<n-1>", each a WeaponMain whose weaponName
// is its index and whose damage is 1), "_SkinCollector" (skin i adds i health) and whatever else
// the test adds, in a scene "Fight". Fighters come from fighter(): a root with Stats (hp 100) and
// its body "_BodyMain" with Controll (a bot), BOT and any extra body components.
class BotWorld {
public:
    explicit BotWorld(int weapons = 22, int skins = 7);
    static nlohmann::json fighter(const std::string& name, float x, float y,
                                  const nlohmann::json& bodyExtras);
    // Writes a template under content/templates.
    void addTemplate(const std::string& name, const nlohmann::json& object);
    // Loads the scene with the catalogues and `objects`; profile keys written before are seen.
    World& start(const nlohmann::json& objects);
    World& world() { return *tw.world; }
    PrefStore& prefs() { return *prefs_; }
    Random& random() { return random_; }
    void frames(int n = 1) { tw.frames(n, 0.02f); }
    // Weapons in the scene (objects with a WeaponMain), by catalogue index.
    std::vector<int> weaponsInScene();

    TestWorld tw;

private:
    int weapons_, skins_;
    std::unique_ptr<PrefStore> prefs_;
    Random random_{11};
};

}  // namespace tb::test

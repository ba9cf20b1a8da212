#include "opponents/SetBotSurvival.h"

#include "battle/MainConfig.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/platform/Random.h"

#include <algorithm>

namespace tb {

namespace {

float asFloat(int n) { return static_cast<float>(n); }

struct Row {
    BotDraw difficult, weapon, skin;
    int health;  // added after the skin's bonus: the first enemies of a run are weaker than a fresh fighter
};

// Rows 0 to 9 of a run, by enemies beaten: difficulty, weapon, skin, health change. From 10 on the
// bounds follow the kill count itself.
constexpr Row kSurvivalRows[] = {
    {{3, 4}, {1, 2}, {0, 1}, -60},                    // 0
    {{4, 5}, {1, 4}, {0, 1}, -50},                    // 1
    {{4, 5}, {1, 6}, {0, 2}, -40},                    // 2
    {{4, 5}, {0, 7}, {0, 3}, -30},                    // 3
    {{5, 6}, {0, 15}, {0, 3}, -15},                   // 4
    {{6, 7}, {0, 15}, {0, 4}, 0},                     // 5
    {{8, 9}, {0, 15}, {0, 5}, 0},                     // 6
    {{8, 9}, {0, 19}, {0, 5}, 0},                     // 7
    {{8, 9}, {5, 19}, {2, 7}, 0},                     // 8
    {{8, 11}, {5, 22}, {3, BotDraw::kCatalogue}, 0},  // 9
};

}  // namespace

void SetBotSurvival::Describe(TypeBuilder<SetBotSurvival>& t) {
    t.field("winCoef", &SetBotSurvival::winCoef).field("noweapon", &SetBotSurvival::noweapon)
        .field("throwFrom", &SetBotSurvival::throwFrom);
}

BotSetup SetBotSurvival::plan(int w, bool noweapon, int weapons, int skins, Random& r) {
    w = std::max(w, 0);  // the kill count never goes below 0; a scene could still set it so
    BotSetup s;
    s.strength = w;
    s.startFight = true;
    if (w < 10) {
        const Row& row = kSurvivalRows[w];
        s.difficult = row.difficult.from(r, skins);
        s.weapon = row.weapon.from(r, weapons);
        s.skin = row.skin.from(r, skins);
        s.hp = asFloat(row.health);
        return s;
    }
    s.difficult = r.range(9, 11);
    s.weapon = r.range(std::min(w, 17), weapons);
    s.skin = r.range(4, skins);
    if (!noweapon) {
        s.weaponBonus = true;
        s.bonus = SetBotParams::rollWeaponBonus(r, w, 1.7f, w + 6, w + 28);
    }
    if (w >= 11) {
        s.hp = asFloat(r.range(w + 40, w * w));
        s.stunResist = r.range(-std::min(asFloat(w) / 20 + 0.1f, 0.78f), -0.8f);
        s.chanceRevive = asFloat(r.range(1, 7));
        s.regenHp = asFloat(r.range(w, 2 * w));
    }
    return s;
}

void SetBotSurvival::Awake() {
    if (!enabled()) return;  // switched off in content: the scene's own values stand
    MainConfig* match = MainConfig::find(world());
    winCoef = match ? match->deathNum : 0;
    SetBotParams::CatalogueSizes sizes = SetBotParams::catalogueSizes(world());
    BotSetup setup = plan(winCoef, noweapon, sizes.weapons, sizes.skins, world().random());
    SetBotParams::apply(*this, setup, noweapon);
    SetBotParams::allowThrow(*this, winCoef, throwFrom);
}

}  // namespace tb

/*
 * Sets up a story bot from the level stored in the profile. Awake turns the level into a strength,
 * plan draws a BotSetup from it by formulas instead of table rows, and the shared helpers of
 * SetBotParams put the result on the fighter and decide whether it may throw.
 */
#include "opponents/SetBotStoryMode.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/platform/Random.h"
#include "profile/Profile.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdint>

namespace tb {

namespace {

float asFloat(int n) { return static_cast<float>(n); }


}  // namespace

void SetBotStoryMode::Describe(TypeBuilder<SetBotStoryMode>& t) {
    t.field("winCoef", &SetBotStoryMode::winCoef).field("noweapon", &SetBotStoryMode::noweapon)
        .field("throwFrom", &SetBotStoryMode::throwFrom);
}

BotSetup SetBotStoryMode::plan(int w, bool noweapon, int weapons, int skins, Random& r) {
    const float fw = asFloat(w);
    BotSetup s;
    s.strength = w;
    s.difficult = r.range(9, 11);
    s.weapon = r.range(14, weapons);
    s.skin = r.range(1, skins);
    if (!noweapon) {
        s.weaponBonus = true;
        WeaponStats& b = s.bonus;
        b.damage = r.range(fw * 0.3f, fw * 1.1f);
        // The upper bound follows the strength until it reaches 30 for disarming and 70 for
        // critical hits, then stays there.
        b.chanceDisarm = r.range(1.f, asFloat(std::min(w, 30)));
        b.chanceCrit = r.range(1.f, asFloat(std::min(w, 70)));
        b.critDamage = r.range(0.1f, std::min(fw / 20.1f, 1.5f));
        b.stunCoeficient = r.range(0.1f, std::min(fw / 30.1f, 1.5f));
        b.lifeSteal = r.range(1.f, asFloat(w / 3));  // whole thirds: level 18 steals at most 1
        if (r.range(0, 4) == 0) b.fireDamage = r.range(2.f, fw);
    }
    // At strength 2 this adds between 18 and 22 health, the fixed 10 included.
    s.hp = r.range(fw * 4, fw * 6) + 10;
    // Both bounds are negative and grow in size with the strength. Strength 2 draws between -0.167
    // and -0.25; from 21 on both limits have taken hold and the draw stays between -0.78 and -0.8.
    s.stunResist = r.range(-std::min(fw / 30 + 0.1f, 0.78f), std::max((fw + 3) / -20, -0.8f));
    s.chanceRevive = asFloat(r.range(1, 7));
    s.regenHp = r.range(fw * 0.7f * 0.2f, fw * 0.7f);
    s.startFight = true;
    return s;
}

void SetBotStoryMode::Awake() {
    if (!enabled()) return;  // switched off in content: the scene's own values stand
    // A level that is no number reads as 0, the weakest bot; the strength saturates, never wraps.
    int64_t level = Profile::of(world()).storyLevel("the bot is set up as for level 0").value_or(0);
    // The subtraction is done in 64 bits and narrowed afterwards, so a huge level ends at the
    // limit of int.
    winCoef = saturateToInt(level - 16);
    SetBotParams::CatalogueSizes sizes = SetBotParams::catalogueSizes(world());
    BotSetup setup = plan(winCoef, noweapon, sizes.weapons, sizes.skins, world().random());
    SetBotParams::apply(*this, setup, noweapon);
    SetBotParams::allowThrow(*this, winCoef, throwFrom);
}

}  // namespace tb

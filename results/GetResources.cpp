/*
 * Draws amounts of gold, gems, runes and craft materials for a match result or the daily reward,
 * adds them to the profile and shows them. A payout method fills the amount fields, mostly through
 * the random helpers, and then calls SetResource, which walks the rows table and hands each row to
 * SavePref. The amount fields are the state shared by the two halves and keep their values between
 * calls, so a source must run before SetResource for its draw to be paid. Random draws go through
 * range, which narrows 64-bit bounds to 32 bits.
 */
#include "results/GetResources.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/platform/Random.h"
#include "engine/render/TextMesh.h"
#include "profile/Profile.h"
#include "results/SceneCall.h"

#include <spdlog/spdlog.h>

#include <cstdint>
#include <string>

namespace tb {

namespace {

// A story level that is no number (a fresh or hand-edited profile) counts as 0, which still pays
// the level-free part of the reward.
int64_t storyLevel(World& w) { return Profile::of(w).storyLevel("the reward pays as level 0").value_or(0); }

}  // namespace

void GetResources::Describe(TypeBuilder<GetResources>& t) {
    t.field("ShowReward", &GetResources::ShowReward)
        .field("goldGet", &GetResources::goldGet)
        .field("gemGet", &GetResources::gemGet)
        .field("fireGet", &GetResources::fireGet)
        .field("starGet", &GetResources::starGet)
        .field("sunGet", &GetResources::sunGet)
        .field("lightningGet", &GetResources::lightningGet)
        .field("waterGet", &GetResources::waterGet)
        .field("scrollGet", &GetResources::scrollGet)
        .field("woodGet", &GetResources::woodGet)
        .field("rockGet", &GetResources::rockGet)
        .field("ironGet", &GetResources::ironGet)
        .field("powderGet", &GetResources::powderGet)
        .field("lavaGet", &GetResources::lavaGet)
        .field("diamondGet", &GetResources::diamondGet)
        .field("gold", &GetResources::gold)
        .field("gem", &GetResources::gem)
        .field("fire", &GetResources::fire)
        .field("star", &GetResources::star)
        .field("sun", &GetResources::sun)
        .field("lightning", &GetResources::lightning)
        .field("water", &GetResources::water)
        .field("scroll", &GetResources::scroll)
        .field("wood", &GetResources::wood)
        .field("rock", &GetResources::rock)
        .field("iron", &GetResources::iron)
        .field("powder", &GetResources::powder)
        .field("lava", &GetResources::lava)
        .field("diamond", &GetResources::diamond)
        .field("buttonOk", &GetResources::buttonOk)
        .field("buttonReward", &GetResources::buttonReward)
        .method("SetResource", &GetResources::SetResource)
        .method("StoryModeRes", &GetResources::StoryModeRes)
        .method("StoryModeResDefeat", &GetResources::StoryModeResDefeat)
        .method("MultiplayerModeRes", &GetResources::MultiplayerModeRes)
        .method("SurvivalModeRes", &GetResources::SurvivalModeRes)
        .method("DailyReward", &GetResources::DailyReward)
        .method("RandomRunesSource", &GetResources::RandomRunesSource)
        .method("RandomRunes100p", &GetResources::RandomRunes100p)
        .method("RandomCraftSource", &GetResources::RandomCraftSource)
        .method("RandomGoldSource", &GetResources::RandomGoldSource)
        .method("RandomGemSource", &GetResources::RandomGemSource)
        .method("RandomGem100p", &GetResources::RandomGem100p)
        .method("RandomScrollChance", &GetResources::RandomScrollChance)
        .method("ScrollGet", &GetResources::ScrollGet);
}

const std::array<GetResources::Row, 14>& GetResources::rows() {
    using G = GetResources;
    // Built once and shared by all panels, because the rows hold pointers to members rather than
    // one panel's values. Each row must pair an amount with its own text and counter; a mismatch
    // would pay one resource into another's counter.
    static const std::array<Row, 14> table = {{
        {&G::goldGet, &G::gold, key::gold},
        {&G::gemGet, &G::gem, key::gem},
        {&G::fireGet, &G::fire, key::fireRune},
        {&G::starGet, &G::star, key::starRune},
        {&G::sunGet, &G::sun, key::sunRune},
        {&G::lightningGet, &G::lightning, key::lightningRune},
        {&G::waterGet, &G::water, key::waterRune},
        {&G::scrollGet, &G::scroll, key::scrollUpgrade},
        {&G::woodGet, &G::wood, key::wood},
        {&G::ironGet, &G::iron, key::iron},
        {&G::rockGet, &G::rock, key::rock},
        {&G::powderGet, &G::powder, key::powder},
        {&G::lavaGet, &G::lava, key::lava},
        {&G::diamondGet, &G::diamond, key::diamond},
    }};
    return table;
}

// Before the first frame, so the button that does not belong never shows.
void GetResources::Start() { world().Destroy(ShowReward ? buttonOk.get() : buttonReward.get()); }

// ---------------------------------------------------------------- paying

void GetResources::SetResource() {
    // The member pointers are applied to this panel, so the shared table reads this panel's
    // amounts and texts.
    for (const Row& row : rows()) SavePref(this->*row.text, this->*row.amount, row.key);
}

void GetResources::SavePref(ObjRef textGo, int num, IntKey prefName) {
    // A zero or negative amount skips the text as well as the counter, so that text keeps the
    // content and colour it had.
    if (num <= 0) return;
    // A counter saturates rather than wrapping into the negative: a payout never lowers it.
    Profile::of(world()).add(prefName, num);
    // The counter is already raised here, so a panel without this text object still pays.
    if (Object* o = textGo.get()) {
        if (auto* mesh = o->GetComponent<TextMesh>()) {
            mesh->text = std::to_string(num);
            mesh->color = Color{1, 1, 1, 1};
        }
    } else {
        spdlog::debug("GetResources: no text object to show {} {}", num, prefName.name);
    }
}

// ---------------------------------------------------------------- payouts

void GetResources::StoryModeRes() {
    // The level is 64-bit here so that a hand-edited one near the 32-bit limits cannot overflow the
    // bounds; each bound then saturates.
    int64_t level = storyLevel(world());
    // Runes that come up pay 1 or 2 each, and every craft material pays 6 to 12, since the upper
    // bound is left out of the draw.
    RandomRunesSource(2);
    craftRange(6, 13);
    // The lower bound is half the highest payout. Level 10 draws from 1500 to 3000 gold, level 0
    // from 1000 to 2000.
    goldGet = range((100 * level + 2000) / 2, 100 * level + 2001);
    // The level is divided in whole numbers, so gems rise every fourth level: level 10 gives 10 /
    // 4 = 2 and a draw from 4 to 8.
    gemGet = range((level / 4 + 6) / 2, level / 4 + 7);
    SetResource();
}

void GetResources::StoryModeResDefeat() {
    int64_t level = storyLevel(world());
    // With 0 a rune that comes up is drawn from int[0, 1) and becomes 0; the others keep what they
    // held.
    RandomRunesSource(0);
    craftRange(3, 7);
    // Level 10 draws from 500 to 1000 gold. gemGet is not set here, so a preset gem amount is
    // still paid.
    goldGet = range((50 * level + 500) / 2, 50 * level + 501);
    SetResource();
}

void GetResources::MultiplayerModeRes(int wins) {
    if (wins == 1) {
        RandomRunesSource(1);
        craftRange(4, 10);
        // 400 to 800 gold and 0 or 1 gem; a loss below draws 270 to 540 gold.
        goldGet = range(400, 801);
        gemGet = range(0, 2);
    } else if (wins == 2) {
        RandomRunesSource(0);
        craftRange(2, 6);
        goldGet = range(270, 541);
        // Set outright, so a preset or an earlier draw cannot pay gems for a loss.
        gemGet = 0;
    }
    SetResource();
}

void GetResources::SurvivalModeRes(int death) {
    // Widened before the products below, since 200 × d would overflow 32 bits for a large count.
    const int64_t d = death;
    // One more rune at most for every five beaten: 12 gives 12 / 5 + 1 = 3.
    RandomRunesSource(saturateToInt(d / 5 + 1));
    // d × 1.2, truncated, in whole numbers: 5 beaten gives exactly 6, with no rounding below it.
    const int64_t craft = d * 12 / 10 + 10;
    // For 12 beaten, craft is 14 + 10 = 24, so each material pays 12 to 24.
    craftRange(craft / 2, craft + 1);
    goldGet = range((200 * d + 500) / 2, 200 * d + 501);
    // The extra gem starts at two beaten: 1 gives none, 2 gives a top of 2, and 12 gives 7, drawn
    // from 3 to 7.
    const int64_t gems = d / 2 + (d > 1 ? 1 : 0);
    gemGet = range(gems / 2, gems + 1);
    SetResource();
}

void GetResources::DailyReward() {
    // Every rune pays 2 to 5, each craft material 25 to 50, and gold 4000 to 8000.
    RandomRunes100p(5);
    craftRange(25, 51);
    goldGet = range(4000, 8001);
    gemGet = 25;
    RandomScrollChance();
    SetResource();
    // Called after SetResource, so the counters are already raised when the menu refreshes. Any
    // other outcome is only logged, and the reward stays paid.
    SceneCall::Outcome refreshed =
        SceneCall::invoke(world(), "Menu", "Menu", "SetGoldGem", {Value(0), Value(0)});
    if (refreshed != SceneCall::Outcome::Called)
        spdlog::debug("GetResources: the daily reward cannot refresh the menu's money texts (\"Menu\": {})",
                      SceneCall::describe(refreshed));
}

// ---------------------------------------------------------------- random sources

int GetResources::range(int64_t a, int64_t b) { return world().random().range(saturateToInt(a), saturateToInt(b)); }

void GetResources::craftRange(int64_t a, int64_t b) {
    // A new craft material must be listed here too, or the craft payouts leave it at its preset.
    for (int GetResources::*amount :
         {&GetResources::woodGet, &GetResources::rockGet, &GetResources::ironGet, &GetResources::powderGet,
          &GetResources::lavaGet, &GetResources::diamondGet})
        this->*amount = range(a, b);
}

void GetResources::RandomRunesSource(int num) {
    struct Rune {
        int GetResources::*amount;
        int chance;  // one in this many
    };
    static const Rune runes[] = {{&GetResources::fireGet, 5},
                                 {&GetResources::starGet, 4},
                                 {&GetResources::sunGet, 3},
                                 {&GetResources::lightningGet, 2},
                                 {&GetResources::waterGet, 2}};
    // range(0, 5) gives 0 to 4, so fire comes up one time in five. A rune that does not come up is
    // not cleared and keeps its earlier amount. With num 1 a rune that comes up can still draw 0,
    // as 1 / 2 is 0.
    for (const Rune& rune : runes)
        if (range(0, rune.chance) == 0) this->*rune.amount = range(num / 2, int64_t{num} + 1);
}

void GetResources::RandomRunes100p(int num) {
    for (int GetResources::*amount : {&GetResources::fireGet, &GetResources::starGet, &GetResources::sunGet,
                                      &GetResources::lightningGet, &GetResources::waterGet})
        this->*amount = range(num / 2, int64_t{num} + 1);
}

// The addition is done in 64 bits here and in the two sources below, so the largest int does not
// overflow before range narrows it.
void GetResources::RandomCraftSource(int num) { craftRange(num / 2, int64_t{num} + 1); }

void GetResources::RandomGoldSource(int num) { goldGet = range(num / 2, int64_t{num} + 1); }

void GetResources::RandomGemSource(int num) { gemGet = range(num / 2, int64_t{num} + 1); }

void GetResources::RandomGem100p(int num) { gemGet = num; }

void GetResources::RandomScrollChance() {
    // A miss leaves scrollGet as it was, so a preset scroll is still paid.
    if (range(0, 6) == 0) scrollGet = 1;
}

void GetResources::ScrollGet(int) { scrollGet = 1; }

}  // namespace tb

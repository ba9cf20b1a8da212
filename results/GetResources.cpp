#include "results/GetResources.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/platform/Random.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/TextMesh.h"
#include "results/SceneCall.h"

#include <spdlog/spdlog.h>

#include <charconv>
#include <climits>
#include <cstdint>
#include <string>

namespace tb {

namespace {

// "StoryLevel" as a number; a text that is none (a fresh or hand-edited profile) counts as 0,
// which still pays the level-free part of the reward.
int storyLevel(World& w) {
    const std::string& text = w.prefs().getString("StoryLevel");
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        spdlog::warn("GetResources: \"StoryLevel\" holds \"{}\", not a level number; paying as level 0",
                     text);
        return 0;
    }
    return value;
}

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
    static const std::array<Row, 14> table = {{
        {&G::goldGet, &G::gold, "gold"},
        {&G::gemGet, &G::gem, "gem"},
        {&G::fireGet, &G::fire, "fireRune"},
        {&G::starGet, &G::star, "starRune"},
        {&G::sunGet, &G::sun, "sunRune"},
        {&G::lightningGet, &G::lightning, "lightningRune"},
        {&G::waterGet, &G::water, "waterRune"},
        {&G::scrollGet, &G::scroll, "scrollUpgrade"},
        {&G::woodGet, &G::wood, "wood"},
        {&G::ironGet, &G::iron, "iron"},
        {&G::rockGet, &G::rock, "rock"},
        {&G::powderGet, &G::powder, "powder"},
        {&G::lavaGet, &G::lava, "lava"},
        {&G::diamondGet, &G::diamond, "diamond"},
    }};
    return table;
}

// Before the first frame, so the button that does not belong never shows.
void GetResources::Start() { world().Destroy(ShowReward ? buttonOk.get() : buttonReward.get()); }

// ---------------------------------------------------------------- paying

void GetResources::SetResource() {
    for (const Row& row : rows()) SavePref(this->*row.text, this->*row.amount, row.key);
}

void GetResources::SavePref(ObjRef textGo, int num, std::string_view prefName) {
    if (num <= 0) return;
    PrefStore& prefs = world().prefs();
    // A counter saturates rather than wrapping into the negative: a payout never lowers it.
    int64_t raised = static_cast<int64_t>(prefs.getInt(prefName)) + num;
    prefs.setInt(prefName, static_cast<int>(std::min<int64_t>(raised, INT_MAX)));
    if (Object* o = textGo.get()) {
        if (auto* mesh = o->GetComponent<TextMesh>()) {
            mesh->text = std::to_string(num);
            mesh->color = Color{1, 1, 1, 1};
        }
    } else {
        spdlog::debug("GetResources: no text object to show {} {}", num, prefName);
    }
}

// ---------------------------------------------------------------- payouts

void GetResources::StoryModeRes() {
    int level = storyLevel(world());
    RandomRunesSource(2);
    craftRange(6, 13);
    goldGet = range((100 * level + 2000) / 2, 100 * level + 2001);
    gemGet = range((level / 4 + 6) / 2, level / 4 + 7);
    SetResource();
}

void GetResources::StoryModeResDefeat() {
    int level = storyLevel(world());
    RandomRunesSource(0);
    craftRange(3, 7);
    goldGet = range((50 * level + 500) / 2, 50 * level + 501);
    SetResource();
}

void GetResources::MultiplayerModeRes(int wins) {
    if (wins == 1) {
        RandomRunesSource(1);
        craftRange(4, 10);
        goldGet = range(400, 801);
        gemGet = range(0, 2);
    } else if (wins == 2) {
        RandomRunesSource(0);
        craftRange(2, 6);
        goldGet = range(270, 541);
        gemGet = 0;
    }
    SetResource();
}

void GetResources::SurvivalModeRes(int death) {
    RandomRunesSource(death / 5 + 1);
    // d × 1.2, truncated, in whole numbers: 5 beaten gives exactly 6, with no rounding below it.
    int craft = static_cast<int>(static_cast<int64_t>(death) * 12 / 10) + 10;
    craftRange(craft / 2, craft + 1);
    goldGet = range((200 * death + 500) / 2, 200 * death + 501);
    int gems = death / 2 + (death > 1 ? 1 : 0);
    gemGet = range(gems / 2, gems + 1);
    SetResource();
}

void GetResources::DailyReward() {
    RandomRunes100p(5);
    craftRange(25, 51);
    goldGet = range(4000, 8001);
    gemGet = 25;
    RandomScrollChance();
    SetResource();
    SceneCall::Outcome refreshed =
        SceneCall::invoke(world(), "Menu", "Menu", "SetGoldGem", {Value(0), Value(0)});
    if (refreshed != SceneCall::Outcome::Called)
        spdlog::debug("GetResources: the daily reward cannot refresh the menu's money texts (\"Menu\": {})",
                      SceneCall::describe(refreshed));
}

// ---------------------------------------------------------------- random sources

int GetResources::range(int a, int b) { return world().random().range(a, b); }

void GetResources::craftRange(int a, int b) {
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
    for (const Rune& rune : runes)
        if (range(0, rune.chance) == 0) this->*rune.amount = range(num / 2, num + 1);
}

void GetResources::RandomRunes100p(int num) {
    for (int GetResources::*amount : {&GetResources::fireGet, &GetResources::starGet, &GetResources::sunGet,
                                      &GetResources::lightningGet, &GetResources::waterGet})
        this->*amount = range(num / 2, num + 1);
}

void GetResources::RandomCraftSource(int num) { craftRange(num / 2, num + 1); }

void GetResources::RandomGoldSource(int num) { goldGet = range(num / 2, num + 1); }

void GetResources::RandomGemSource(int num) { gemGet = range(num / 2, num + 1); }

void GetResources::RandomGem100p(int num) { gemGet = num; }

void GetResources::RandomScrollChance() {
    if (range(0, 6) == 0) scrollGet = 1;
}

void GetResources::ScrollGet(int) { scrollGet = 1; }

}  // namespace tb

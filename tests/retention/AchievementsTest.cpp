// The twelve goals of the shipped achievements page and the red marker on its menu button.

#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/SpriteRenderer.h"
#include "retention/buttonAchivements.h"
#include "tests/retention/MenuVisits.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>

using namespace tb;

namespace {

using Stored = std::variant<int, std::string>;

// Keeps the value's type, because the cases also plant values of the wrong type, such as a story
// level kept as an integer or a goal state kept as text.
void store(PrefStore& prefs, const std::string& key, const Stored& value) {
    if (auto* n = std::get_if<int>(&value)) prefs.setInt(key, *n);
    else prefs.setString(key, std::get<std::string>(value));
}

// Goals are told apart by their pref field, since shown() expects the same object name, "b_achi",
// on every one. The first match in scene order wins, and null means no goal has that pref.
Object* goal(World& w, const std::string& pref) {
    for (Object* o : w.sceneOrder())
        if (auto* g = o->GetComponent<buttonAchivements>(); g && g->pref == pref) return o;
    return nullptr;
}

// How a goal shows: "L" locked, "R" reached (green, tappable), "T" taken (grey, reward gone), "?"
// neither (a value above 2), "!" a mix that belongs to no state.
char shown(World& w, const std::string& pref) {
    // A goal that is not in the scene gives 'x', so the twelve-letter string still keeps its
    // positions.
    Object* o = goal(w, pref);
    if (!o) return 'x';
    auto* g = o->GetComponent<buttonAchivements>();
    // A lock already marked for destruction counts as gone, even while the pointer still reaches
    // it.
    const bool locked = g->locks.get() && !g->locks->destroying();
    const Color tint = g->buttn->GetComponent<SpriteRenderer>()->color;
    // A taken reward is recognised by having been moved far up, beyond y 9000, not by being
    // destroyed or inactive.
    const bool rewardGone = g->img_reward->localPosition().y > 9000;
    const bool tappable = o->tag == "Button";
    if (o->name() != "b_achi") return '!';
    if (locked && !tappable && !rewardGone) return 'L';
    if (!locked && tappable && tint == Color{0, 0.7f, 0, 1} && !rewardGone) return 'R';
    if (!locked && !tappable && tint == Color{0.5f, 0.5f, 0.5f, 1} && rewardGone) return 'T';
    // Reached only after 'R' and 'T' have failed, so an unlocked, untappable goal with its reward
    // in place gives '?' whatever its tint.
    if (!locked && !tappable && !rewardGone) return '?';
    return '!';
}

std::string allShown(World& w) {
    std::string out;
    for (int n = 1; n <= 12; ++n) out += shown(w, "ach" + std::to_string(n));
    return out;
}

// The marker's position decides whether it is showing, so the object must exist in either case.
// The comparison is exact.
bool markerShown(World& w) { return w.FindAny("redMarkerAchi")->localPosition() == glm::vec3(1.7f, -0.66f, 0); }

TEST(Achievements, EachGoalShowsItsStateAndIsReachedWhenTheMenuLoads) {
    const struct {
        const char* what;
        Stored storyLevel, survDeath;
        std::map<std::string, Stored> stored;
        const char* shows;  // ach1 .. ach12
        // One digit per goal, ach1 first, so each stored state must be a single digit: a stored 7
        // on ach3 reads "007000000000".
        const char* states;
        // True only when a goal was already at 1 before the visit. Level 21 with nothing stored
        // moves ach1 to 1 during the load and leaves the marker hidden, while a stored 1 brings it
        // out.
        bool marker;
    } cases[] = {
        {"a fresh player", std::string("1"), 0, {}, "LLLLLLLLLLLL", "000000000000", false},
        {"just short", std::string("20"), 4, {}, "LLLLLLLLLLLL", "000000000000", false},
        {"level 21 and five in a run", std::string("21"), 5, {}, "RLLLLLRLLLLL", "100000100000", false},
        {"everything at once", std::string("101"), 35, {}, "RRRRRRRRRRRR", "111111111111", false},
        {"a story level kept as an integer", 66, 0, {}, "RRRRLLLLLLLL", "111100000000", false},
        {"reached on an earlier visit", std::string("21"), 0, {{"ach1", 1}}, "RLLLLLLLLLLL", "100000000000", true},
        {"taken", std::string("101"), 0, {{"ach1", 2}}, "TRRRRRLLLLLL", "211111000000", false},
        {"a value above 2", std::string("1"), 0, {{"ach3", 7}}, "LL?LLLLLLLLL", "007000000000", false},
        {"a text where the state is", std::string("1"), 5, {{"ach7", std::string("abc")}}, "LLLLLLRLLLLL",
         "000000100000", false},
        {"a story level that is no number", std::string("abc"), 0, {}, "LLLLLLLLLLLL", "000000000000", false},
        {"a survival best that is a text", std::string("1"), std::string("abc"), {}, "LLLLLLLLLLLL", "000000000000", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::MenuVisits menu;
        menu.firstVisit({2026, 12, 1, 10});
        store(menu.prefs(), "StoryLevel", c.storyLevel);
        store(menu.prefs(), "SurvDeath", c.survDeath);
        for (const auto& [key, value] : c.stored) store(menu.prefs(), key, value);
        // The edited profile takes effect on this load. It is the same date an hour later, so no
        // new day's payout or calendar is involved.
        menu.visit({2026, 12, 1, 11});
        EXPECT_EQ(allShown(menu.world()), c.shows);
        std::string states;
        // Read after the load, so this checks what the menu wrote back: the text "abc" under ach7
        // has become 1 with a survival best of 5, while a 7 or a 2 is left alone.
        for (int n = 1; n <= 12; ++n) states += std::to_string(menu.prefs().getInt("ach" + std::to_string(n)));
        EXPECT_EQ(states, c.states);
        EXPECT_EQ(markerShown(menu.world()), c.marker);
    }
}

// Reached on one visit, the goal brings the marker from the next; a touch pays it once, greys it
// and, with nothing else waiting, the marker stays away.
TEST(Achievements, AReachedGoalPaysOnceWhenTouched) {
    test::MenuVisits menu;
    menu.firstVisit({2026, 12, 1, 10});
    // Level 36 is enough for ach1 and ach2 but not for ach3, which gives the touches below two
    // paying goals and a locked one.
    menu.prefs().setString("StoryLevel", "36");
    menu.visit({2026, 12, 1, 11});
    EXPECT_FALSE(markerShown(menu.world()));
    menu.visit({2026, 12, 1, 12});
    EXPECT_TRUE(markerShown(menu.world()));
    menu.tap("b_achievements");
    EXPECT_FALSE(markerShown(menu.world())) << "opening the page hides it";

    // Order matters: each paying goal is touched twice in a row, so the second row proves that the
    // state left by the first blocks another payment. The last row touches a locked goal.
    const struct {
        const char* goal;
        int gold, gems;  // what the touch adds
    } touches[] = {{"ach2", 10000, 30}, {"ach2", 0, 0}, {"ach1", 5000, 20}, {"ach1", 0, 0}, {"ach3", 0, 0}};
    for (const auto& t : touches) {
        SCOPED_TRACE(t.goal);
        // Balances are read afresh before each touch, so every row states only its own gain and a
        // repeated touch must add 0.
        const int gold = menu.prefs().getInt("gold"), gem = menu.prefs().getInt("gem");
        // Tapped through the object, as the shared name could not pick out one goal.
        menu.tap(*goal(menu.world(), t.goal));
        EXPECT_EQ(menu.prefs().getInt("gold"), gold + t.gold);
        EXPECT_EQ(menu.prefs().getInt("gem"), gem + t.gems);
    }
    EXPECT_EQ(allShown(menu.world()), "TTLLLLLLLLLL");
    EXPECT_EQ(menu.prefs().getInt("ach1"), 2);
    // Level 36 still satisfies both goals on this load, so the check shows that a taken goal is
    // not set back to reached, which would let it pay again.
    menu.visit({2026, 12, 1, 13});
    EXPECT_EQ(allShown(menu.world()), "TTLLLLLLLLLL");
    EXPECT_FALSE(markerShown(menu.world()));
}

}  // namespace

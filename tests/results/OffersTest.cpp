/*
 * Tests the two offers that interrupt a battle, one for a weapon and one for reviving the hero.
 * Both must end up the same way: attached to the camera at its origin, with time stopped and the
 * pause button gone. The weapon offer depends on a counter kept in the preferences across scene
 * reloads, while the revive offer is triggered by a message.
 */
#include "engine/render/Camera.h"
#include "tests/results/RewardFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace tb;
using tb::test::RewardOptions;
using tb::test::RewardWorld;

namespace {

// Looked up again on each call, because a reload replaces the scene and its camera.
Object* cameraObject() { return &Camera::main()->gameObject(); }

TEST(WeaponOffer, EveryFourthStoryBattleFreezesTheStartUnderTheOffer) {
    struct Case {
        const char* what;
        bool story, arena, survival;
        int counter;  // "DoWeapRew" before the first battle
        int battles;
        int shownAt;  // the battle (1-based) that shows the offer; 0: none does
        int counterAfter;
    } cases[] = {
        {"three counted: the next story battle shows it", true, false, false, 3, 1, 1, 0},
        {"a fresh counter counts the battle", true, false, false, 0, 1, 0, 1},
        {"every fourth story battle", true, false, false, 0, 4, 4, 0},
        {"-2: the sixth story battle", true, false, false, -2, 6, 6, 0},
        {"arena battles never count", false, true, false, 3, 2, 0, 3},
        {"survival runs never count", false, false, true, 3, 2, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RewardWorld w;
        w.prefs().setInt("DoWeapRew", c.counter);
        RewardOptions o;
        o.story = c.story;
        o.arena = c.arena;
        o.survival = c.survival;
        o.weaponOffer = true;
        w.start(o);
        int shownAt = 0;
        for (int battle = 1; battle <= c.battles; ++battle) {
            if (battle > 1) {
                w.world().time().timeScale = 1;  // the offer's button would have let time go
                // Reloading keeps the preferences, so the count carries over to the next battle as
                // it would in play.
                w.reload();
            } else {
                w.frames(1);
            }
            Object* offer = w.world().FindAny("weaponOffer");
            // The scene file always contains the object, so in a battle without an offer it must
            // have been removed by now; finding it counts as shown.
            if (!offer) continue;
            EXPECT_EQ(shownAt, 0) << "shown once";
            shownAt = battle;
            EXPECT_EQ(offer->parent(), cameraObject());
            EXPECT_EQ(offer->localPosition(), glm::vec3(0));
            EXPECT_EQ(w.world().time().timeScale, 0);
            EXPECT_EQ(w.world().FindAny("ButtonPause"), nullptr) << "no pausing under the offer";
        }
        EXPECT_EQ(shownAt, c.shownAt);
        EXPECT_EQ(w.prefs().getInt("DoWeapRew"), c.counterAfter);
        if (!shownAt) EXPECT_EQ(w.world().time().timeScale, 1);
    }
}

TEST(ReviveOffer, DoScriptFreezesTheBattleUnderTheOffer) {
    RewardWorld w;
    w.start();
    w.frames(1);
    // Built in code, since the fixture's scene has no such object, and placed far from the camera
    // so that the move is visible in the result.
    Object& offer = w.world().CreateObject("reviveHero");
    offer.setPosition({0, 999, 0});
    offer.AddComponent("rewardRevive");
    offer.SendMessage("DoScript");
    w.frames(1);
    EXPECT_EQ(offer.parent(), cameraObject());
    EXPECT_EQ(offer.localPosition(), glm::vec3(0));
    EXPECT_EQ(w.world().time().timeScale, 0);
    EXPECT_EQ(w.world().FindAny("ButtonPause"), nullptr);
}

}  // namespace

// What every shipped battle scene brings besides its fighters: the floating numbers, the revive
// effect, the weapons' element effects and, in story levels, the banner "LEVEL N".

#include "engine/content/ContentDb.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/Runtime.h"
#include "fx/InstantiatePrefab.h"
#include "game/GameComponents.h"
#include "profile/Profile.h"

#include <gtest/gtest.h>

#include <string>

using namespace tb;

namespace {

TEST(BattleScenesContent, EveryBattleHasItsNumbersAndEffectsAndStoryLevelsTheirBanner) {
    registerGameComponents(TypeRegistry::global());
    RuntimeOptions o;
    o.contentDir = TB_SOURCE_CONTENT_DIR;
    int battles = 0;
    // The names go into a vector of their own, because the temporary Runtime that supplies them is
    // gone at the end of this statement.
    std::vector<std::string> names = Runtime(o).content().sceneNames();
    for (const std::string& scene : names) {
        // A battle scene is recognised by a leading digit, so "1multiplayer5" is checked and a
        // name that starts with a letter is passed over.
        if (scene.empty() || scene[0] < '0' || scene[0] > '9') continue;
        SCOPED_TRACE(scene);
        ++battles;
        Runtime rt(o);
        // The profile is filled before the scene loads, so the banner has a level to show: the 7
        // stored here must come back as "LEVEL 7".
        Profile(rt.prefs()).set(key::StoryLevel, "7");
        Profile(rt.prefs()).set(key::lessonMove, 1);
        Profile(rt.prefs()).set(key::lessonWeapon, 1);
        ASSERT_TRUE(rt.world().LoadSceneNow(scene));
        rt.frame(1 / 60.f);
        World& w = rt.world();
        for (const char* name : {"dmgText", "restoreHp", "flameEffect", "fireWeapon", "electicWeapon", "sunWeapon"})
            EXPECT_TRUE(w.FindAny(name)) << name;
        Object* revive = w.FindAny("effectRevive");
        ASSERT_TRUE(revive);
        EXPECT_TRUE(revive->GetComponent<InstantiatePrefab>() && revive->GetComponent<InstantiatePrefab>()->prefab);

        // Digits alone make a story level: "12" must have the banner, "1multiplayer5" must not.
        bool story = scene.find_first_not_of("0123456789") == std::string::npos;
        Object* banner = w.Find("levelTextNum");
        EXPECT_EQ(banner != nullptr, story);
        if (banner) {
            EXPECT_EQ(banner->parent(), &Camera::main()->gameObject()) << "the banner rides with the camera";
            EXPECT_EQ(banner->findChild("Text")->GetComponent<TextMesh>()->text, "LEVEL 7");
        }
    }
    // Without this the test would pass with nothing checked if the content folder gave no battle
    // names.
    EXPECT_GT(battles, 0) << "no battle scene found";
}

}  // namespace

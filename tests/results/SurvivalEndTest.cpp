// The screen that ends a survival run says how many the player beat and the best run so far.

#include "battle/MainConfig.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/Runtime.h"
#include "game/GameComponents.h"
#include "profile/Profile.h"

#include <gtest/gtest.h>

#include <string>

using namespace tb;

namespace {

// A part of the end screen, which rides on the camera.
Object* part(World& w, const std::string& path) {
    Object* screen = w.FindAny("defeatMainPrefab");
    return screen ? screen->findChild(path) : nullptr;
}

std::string textOf(World& w, const std::string& path) {
    Object* o = part(w, path);
    auto* text = o ? o->GetComponent<TextMesh>() : nullptr;
    return text ? text->text : "<missing " + path + ">";
}

TEST(SurvivalEnd, TheRunOverScreenShowsTheKillsBesideTheBestRun) {
    struct Case {
        int bestBefore, kills;
        const char* best;
        bool newBest;
    } cases[] = {{5, 7, "7", true}, {12, 7, "12", false}, {7, 7, "7", false}, {0, 0, "0", false}, {0, 1, "1", true}};
    registerGameComponents(TypeRegistry::global());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kills) + " kills after a best of " + std::to_string(c.bestBefore));
        RuntimeOptions o;
        o.contentDir = TB_SOURCE_CONTENT_DIR;
        o.draw = false;
        Runtime rt(o);
        World& w = rt.world();
        ASSERT_TRUE(w.LoadSceneNow("2Survival"));
        Profile::of(w).set(key::SurvDeath, c.bestBefore);
        for (int i = 0; i < 3; ++i) rt.frame(1 / 60.f);
        MainConfig* match = MainConfig::find(w);
        ASSERT_TRUE(match);
        match->deathNum = c.kills;
        match->Defeat();
        for (int i = 0; i < 90; ++i) rt.frame(1 / 60.f);   // the title shows after a second
        const std::string score = "textVictory/score/";
        EXPECT_EQ(textOf(w, score + "t_killsLabel"), "KILLS");
        EXPECT_EQ(textOf(w, score + "t_kills"), std::to_string(c.kills));
        EXPECT_EQ(textOf(w, score + "t_bestLabel"), "BEST");
        EXPECT_EQ(textOf(w, score + "t_best"), c.best);
        ASSERT_TRUE(part(w, score + "t_newBest"));
        EXPECT_EQ(part(w, score + "t_newBest")->activeInHierarchy(), c.newBest);
        EXPECT_EQ(Profile::of(w).get(key::SurvDeath), std::stoi(c.best));
        // The battle's own counter has made way for the screen.
        EXPECT_FALSE(w.FindAny("t_death")->activeInHierarchy());
    }
}

}  // namespace

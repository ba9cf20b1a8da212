// The rating panel's count of visits, the arena's lock and the close button that comes back late.

#include "retention/ExitButtonShow.h"

#include "engine/core/World.h"
#include "engine/platform/Random.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <string>

namespace tb {
namespace {

using nlohmann::json;

// One scene of the given objects over a profile in memory; its first frame has run.
struct OneScene {
    test::TestWorld tw;
    std::unique_ptr<PrefStore> prefs = PrefStore::inMemory();
    Random random{1};
    World& start(const json& objects) {
        tw.write("scenes/S.json", json{{"scene", "S"}, {"objects", objects}}.dump());
        World& w = tw.startScene("S", prefs.get(), &random);
        tw.frames(1);
        return w;
    }
};

// Each menu visit counts; the fifth shows the panel and starts the count again.
TEST(rateIt, TheFifthVisitBringsThePanelIntoViewAndStartsAgain) {
    const json panel = json::array({{{"name", "RateItPanel"}, {"position", {0, 40, 0}}, {"components", {{{"type", "rateIt"}}}}}});
    const struct {
        int before;
        int after;
        bool shown;
    } visits[] = {{0, 1, false}, {3, 4, false}, {4, 0, true}, {5, 6, false}, {100, 101, false},
                  {-7, -6, false}, {INT_MAX, INT_MAX, false}};
    for (const auto& v : visits) {
        SCOPED_TRACE(v.before);
        OneScene s;
        s.prefs->setInt("RateIts", v.before);
        World& w = s.start(panel);
        EXPECT_EQ(s.prefs->getInt("RateIts"), v.after);
        EXPECT_EQ(w.FindAny("RateItPanel")->position(), v.shown ? glm::vec3(0) : glm::vec3(0, 40, 0));
    }
    // After a launch has lowered it to 3: the second visit shows it, the next showing is five visits on.
    OneScene s;
    s.prefs->setInt("RateIts", 3);
    std::string seen;
    for (int visit = 1; visit <= 12; ++visit) {
        World& w = s.start(panel);
        seen += w.FindAny("RateItPanel")->position() == glm::vec3(0) ? 'R' : '.';
    }
    EXPECT_EQ(seen, ".R....R....R");
}

TEST(unlockOnline, TheArenaOpensFromLevelEleven) {
    const json objects = json::array(
        {{{"name", "b_online"}, {"tag", "Button"},
          {"components", {{{"type", "SpriteRenderer"}, {"color", "#ffffff"}}, {{"type", "unlockOnline"}, {"texts", "t_lock"}}}}},
         {{"name", "t_lock"}}});
    const struct {
        const char* what;
        json level;  // as stored: a text, or an integer a tool left
        bool open;
    } cases[] = {
        {"level 10", "10", false}, {"level 11", "11", true},   {"level 24", "24", true},
        {"an integer 15", 15, true}, {"a fresh profile", "", false}, {"not a number", "abc", false},
        {"negative", "-20", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OneScene s;
        if (c.level.is_string()) s.prefs->setString("StoryLevel", c.level.get<std::string>());
        else s.prefs->setInt("StoryLevel", c.level.get<int>());
        World& w = s.start(objects);
        Object& button = *w.FindAny("b_online");
        EXPECT_EQ(button.tag, c.open ? "Button" : "Untagged");
        const Color grey{0.4f, 0.4f, 0.4f, 1}, white{1, 1, 1, 1};
        EXPECT_EQ(button.GetComponent<SpriteRenderer>()->color, c.open ? white : grey);
        EXPECT_EQ(w.FindAny("t_lock") != nullptr, !c.open) << "the caption explains the lock only while it holds";
    }
}

TEST(ExitButtonShow, TheButtonWaitsOutOfViewThenComesBackAndTheComponentGoes) {
    const struct {
        float timer;
        float rotation;           // degrees about the depth axis: "its own x axis" turns with it
        int framesAway;           // frames (of 1/60 s) at whose end it is still away
        glm::vec3 away;           // where it waits
    } cases[] = {
        {0, 0, 0, {999, 0, 0}},      {-1, 0, 0, {999, 0, 0}},    {0.49f, 0, 29, {999, 0, 0}},
        {0.24f, 90, 14, {0, 999, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timer);
        OneScene s;
        s.tw.write("scenes/S.json",
                   json{{"scene", "S"},
                        {"objects", {{{"name", "b_close"}, {"position", {0, 0, 0}}, {"rotation", c.rotation},
                                      {"components", {{{"type", "ExitButtonShow"}, {"timer", c.timer}}}}}}}}
                       .dump());
        World& w = s.tw.startScene("S", s.prefs.get(), &s.random);
        Object& button = *w.FindAny("b_close");
        int away = 0;
        for (int frame = 0; frame < 60; ++frame) {
            s.tw.frames(1, 1.f / 60);
            const glm::vec3 p = button.position();
            if (glm::length(p - c.away) < 1e-3f) ++away;
            else EXPECT_LT(glm::length(p), 1e-3f) << "frame " << frame;
        }
        EXPECT_EQ(away, c.framesAway);
        EXPECT_EQ(button.GetComponent<ExitButtonShow>(), nullptr) << "the component removes itself";
    }
}

}  // namespace
}  // namespace tb

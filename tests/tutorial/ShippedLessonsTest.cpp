// The first two story levels as a new player meets them, through the automation protocol: the
// walk of level 1 with the axes, the release and pick-up of level 2, the lessons gone on a second
// play, and a step set from outside that ends a lesson instead of hanging the battle.

#include "engine/core/World.h"
#include "profile/Profile.h"
#include "tests/support/GameRuntime.h"

#include <gtest/gtest.h>

#include <string>

using namespace tb;
using json = nlohmann::json;

namespace {

// Helpers that send protocol commands and read the replies. A refused command fails the test
// through EXPECT but does not stop it, so the calls after it still run.
struct Lesson : test::ProtocolSession {
    json ok(const json& cmd) {
        json reply = send(cmd.dump());
        EXPECT_TRUE(reply["ok"]) << cmd.dump() << " -> " << reply.dump();
        return reply;
    }
    void step(int frames) { ok({{"cmd", "step"}, {"frames", frames}}); }
    void tap() {
        ok({{"cmd", "tap"}, {"x", 900}, {"y", 300}});
        // Two frames, because in level 1 the closing tap only sets step 5 and the profile flag is
        // written by the update after that.
        step(2);
    }
    json get(const std::string& object, const std::string& component, const std::string& field) {
        return ok({{"cmd", "get"}, {"object", object}, {"component", component}, {"field", field}})["value"];
    }
    float timeScale() { return ok({{"cmd", "state"}})["timeScale"].get<float>(); }
    bool active(const std::string& object) {
        json r = ok({{"cmd", "find"}, {"object", object}});
        // A destroyed object counts as inactive, so EXPECT_FALSE on this passes for a hidden hint
        // and for one the lesson removed.
        return r["exists"].get<bool>() && r["active"].get<bool>();
    }
    glm::vec2 position(const std::string& object) {
        json p = ok({{"cmd", "find"}, {"object", object}})["position"];
        return {p[0].get<float>(), p[1].get<float>()};
    }
    // Steers the player toward `target` until `done` or the frames run out.
    template <class Done> void walkTo(glm::vec2 target, Done done, int frames = 900) {
        // Each round steps three frames, so 900 frames allow 300 corrections. Running out of them
        // is not reported here; the checks after the walk find it.
        for (int i = 0; i < frames / 3 && !done(); ++i) {
            glm::vec2 d = target - position("HERO/_BodyMain");
            // Scales the larger axis to 1 and keeps the direction: an offset of (-3, 1.5) gives m
            // = 3, h = -1 and v = 0.5. The floor of 1e-3 avoids a division by zero on the target
            // itself.
            float m = std::max({std::abs(d.x), std::abs(d.y), 1e-3f});
            ok({{"cmd", "axes"}, {"h", d.x / m}, {"v", d.y / m}});
            step(3);
        }
        ok({{"cmd", "axes"}, {"h", 0}, {"v", 0}});
    }
    void load(const std::string& scene) {
        ok({{"cmd", "load"}, {"scene", scene}});
        step(1);
    }
};

TEST(ShippedLessons, LevelOneWalksThePlayerIntoTheYardBeforeTheOpponentShows) {
    Lesson l;
    l.load("1");
    auto step = [&] { return l.get("_Lessons", "TUTORIAL1new", "step").get<int>(); };
    EXPECT_FALSE(l.active("Opponent/Enemy1")) << "the opponent waits for the player";
    l.step(40);
    EXPECT_EQ(l.timeScale(), 0) << "the welcome holds the game";
    l.tap();
    EXPECT_EQ(l.timeScale(), 1);
    EXPECT_TRUE(l.active("zone_first"));
    l.walkTo({-10.5f, -4.3f}, [&] { return !l.active("zone_first"); });
    EXPECT_FALSE(l.active("zone_first")) << "the ring fired";
    l.step(40);
    EXPECT_TRUE(l.active("d_keys"));
    EXPECT_EQ(l.timeScale(), 0);
    l.tap();
    // This target has x > -25 but y below 2, so the lesson stays at step 0 until the next walk
    // leads up.
    l.walkTo({-22, -4.3f}, [&] { return l.active("arrowGate"); });
    EXPECT_TRUE(l.active("arrowGate")) << "the position check at the lane's end showed the way up";
    l.walkTo({-22, 4}, [&] { return step() > 0; });
    EXPECT_EQ(step(), 1);
    EXPECT_TRUE(l.active("Opponent/Enemy1"));
    EXPECT_FALSE(l.active("ARROW_move"));
    // Steps 1 to 3 last 1.05, 2.5 and 2.5 s, together 6.05 s; 420 frames are 7 s at 60 a second,
    // and step 4 then waits for the tap.
    l.step(60 * 7);
    EXPECT_EQ(step(), 4);
    l.tap();
    EXPECT_EQ(step(), 5);
    EXPECT_EQ(l.timeScale(), 1);
    EXPECT_EQ(Profile(l.rt->prefs()).get(key::lessonMove), 1);

    // A second play: the walk is gone and the opponent is there, time running.
    l.load("1");
    l.step(30);
    EXPECT_EQ(step(), 5);
    EXPECT_EQ(l.timeScale(), 1);
    EXPECT_TRUE(l.active("Opponent/Enemy1"));
    EXPECT_FALSE(l.active("ARROW_move"));
    EXPECT_FALSE(l.active("d_welcome"));
}

TEST(ShippedLessons, LevelTwoAsksForAReleaseAndAPickUpBeforeTheOpponentComesIn) {
    Lesson l;
    l.load("2");
    auto step = [&] { return l.get("Main Camera", "TUTORIAL2", "step").get<int>(); };
    l.step(20);
    EXPECT_FALSE(l.get("HERO/_BodyMain", "Controll", "weapon").is_null()) << "the weapon starts in the hand";
    // The first dialog opens after 0.7 s and offers the tap 1.7 s later, which is 144 frames at 60
    // a second; with the load, 151 have run by the next check.
    l.step(130);
    EXPECT_EQ(step(), 2);
    l.tap();
    EXPECT_EQ(step(), 99);
    EXPECT_TRUE(l.active("ButtonReleaseWeap"));
    l.ok({{"cmd", "tap"}, {"object", "ButtonReleaseWeap"}});
    l.step(2);
    EXPECT_EQ(step(), 4);
    l.step(260);
    EXPECT_EQ(step(), 6);
    l.tap();
    EXPECT_EQ(step(), 999);
    EXPECT_FALSE(l.active("BOT"));
    // Waits for 8, not 7: the arrow writes 7, and the lesson's own update turns that into 8 and
    // lets BOT in.
    l.walkTo(l.position("LessonWeapon"), [&] { return step() == 8; });
    EXPECT_EQ(step(), 8);
    EXPECT_TRUE(l.active("BOT"));
    EXPECT_EQ(l.get("HERO/_BodyMain", "Controll", "weapon"), "LessonWeapon");
    EXPECT_EQ(Profile(l.rt->prefs()).get(key::lessonWeapon), 1);
}

TEST(ShippedLessons, AStepOutOfRangeSetThroughTheProtocolEndsTheLessonWithTheOpponentIn) {
    struct Case {
        const char* scene;
        const char* holder;
        const char* lesson;
        int frozenAfter;  // frames until a dialog holds the game
        const char* opponent;
    } cases[] = {
        {"1", "_Lessons", "TUTORIAL1new", 30, "Opponent/Enemy1"},
        {"2", "Main Camera", "TUTORIAL2", 60, "BOT"},
    };
    for (const Case& c : cases) {
        Lesson l;
        l.load(c.scene);
        l.step(c.frozenAfter);
        ASSERT_EQ(l.timeScale(), 0) << c.scene;
        if (std::string(c.scene) == "1") {
            // The welcome is a dialog of the chain; closed, the lesson itself waits for the walk.
            l.step(20);
            l.tap();
        }
        // 77 is outside 0 to 5 of the first lesson and outside 0 to 8, 99 and 999 of the second,
        // so both take their path for an unknown step.
        l.ok({{"cmd", "set"}, {"object", c.holder}, {"component", c.lesson}, {"field", "step"}, {"value", 77}});
        l.step(3);
        EXPECT_EQ(l.timeScale(), 1) << c.scene;
        EXPECT_TRUE(l.active(c.opponent)) << c.scene;
        l.step(60);
        EXPECT_EQ(l.timeScale(), 1) << c.scene << ": nothing of the lesson holds the game afterwards";
    }
}

}  // namespace

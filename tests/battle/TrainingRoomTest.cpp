// The training room played through the automation protocol, as a player would: wait out the
// countdown, move, pause with a tap, resume, restart.

#include "engine/core/World.h"
#include "tests/support/GameRuntime.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace tb;
using json = nlohmann::json;

namespace {

class TrainingRoom : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.rt->contentProblems().empty()) << session.rt->contentProblems().front().toString();
        ASSERT_TRUE(send(R"({"cmd":"load","scene":"TrainingRoom"})")["ok"]);
    }
    json send(const std::string& line) {
        json reply = session.send(line);
        EXPECT_TRUE(reply["ok"]) << line << " -> " << reply.dump();
        return reply;
    }
    json get(const std::string& object, const std::string& component, const std::string& field) {
        return send(json{{"cmd", "get"}, {"object", object}, {"component", component}, {"field", field}}
                        .dump())["value"];
    }
    bool active(const std::string& object) {
        return send(json{{"cmd", "find"}, {"object", object}}.dump())["active"];
    }
    float timeScale() { return send(R"({"cmd":"state"})")["timeScale"]; }
    float heroX() { return send(R"({"cmd":"find","object":"HERO/_BodyMain"})")["position"][0]; }

    test::ProtocolSession session;
};

TEST_F(TrainingRoom, CountdownMovePauseResumeRestart) {
    // Before the fight: no joystick, the player does not move.
    EXPECT_FALSE(active("Canvas/Joystick"));
    send(R"({"cmd":"axes","h":1,"v":0})");
    send(R"({"cmd":"step","frames":30})");
    EXPECT_FALSE(get("HERO/_BodyMain", "Controll", "startFight"));
    EXPECT_NEAR(heroX(), -4.5, 0.05);

    // "3, 2, 1, FIGHT!" and the fight is on.
    send(R"({"cmd":"axes","h":0,"v":0})");
    send(R"({"cmd":"step","frames":180})");
    EXPECT_TRUE(get("HERO/_BodyMain", "Controll", "startFight"));
    EXPECT_TRUE(get("Dummy/_BodyMain", "Controll", "startFight"));
    EXPECT_TRUE(active("Canvas/Joystick"));
    EXPECT_FALSE(active("ButtonReleaseWeap")) << "no weapon held";

    // Moving makes the body heavy; letting go makes it light again.
    float before = heroX();
    send(R"({"cmd":"axes","h":1,"v":0})");
    send(R"({"cmd":"step","frames":30})");
    EXPECT_GT(heroX(), before + 1);
    EXPECT_FLOAT_EQ(get("HERO/_BodyMain", "Rigidbody2D", "mass").get<float>(), 1);
    send(R"({"cmd":"axes","h":0,"v":0})");
    send(R"({"cmd":"step","frames":2})");
    EXPECT_FLOAT_EQ(get("HERO/_BodyMain", "Rigidbody2D", "mass").get<float>(), 0.5f);
    send(R"({"cmd":"secondary","state":"down"})");  // nothing to let go of: harmless
    send(R"({"cmd":"step","frames":2})");
    send(R"({"cmd":"secondary","state":"up"})");

    // Pause with a tap on the pause control: frozen under the menu.
    send(R"({"cmd":"tap","object":"ButtonPause"})");
    send(R"({"cmd":"step","frames":2})");
    EXPECT_EQ(timeScale(), 0);
    EXPECT_FALSE(active("Canvas"));
    EXPECT_TRUE(send(R"({"cmd":"find","object":"Main Camera/pauseMenu/b_play"})")["exists"]);
    float frozen = heroX();
    send(R"({"cmd":"step","frames":20})");
    EXPECT_FLOAT_EQ(heroX(), frozen);

    // Resume.
    send(R"({"cmd":"tap","object":"Main Camera/pauseMenu/b_play"})");
    send(R"({"cmd":"step","frames":2})");
    EXPECT_EQ(timeScale(), 1);
    EXPECT_TRUE(active("Canvas"));
    EXPECT_FLOAT_EQ(get("Main Camera/pauseMenu", "Transform", "localPosition")[1].get<float>(), 999);

    // Pause again and restart: a fresh, running battle.
    send(R"({"cmd":"tap","object":"ButtonPause"})");
    send(R"({"cmd":"step","frames":2})");
    send(R"({"cmd":"tap","object":"Main Camera/pauseMenu/b_restart"})");
    send(R"({"cmd":"step","frames":2})");
    EXPECT_EQ(timeScale(), 1);
    EXPECT_EQ(send(R"({"cmd":"pref","key":"numLvlPlayer"})")["value"], 2);
    EXPECT_NEAR(heroX(), -4.5, 0.05);
    EXPECT_FALSE(active("Canvas/Joystick"));
    EXPECT_TRUE(active("FightCountdown"));

    // Pause and exit: the menu, running again.
    send(R"({"cmd":"tap","object":"ButtonPause"})");
    send(R"({"cmd":"step","frames":2})");
    send(R"({"cmd":"tap","object":"Main Camera/pauseMenu/b_exit"})");
    send(R"({"cmd":"step","frames":2})");
    EXPECT_EQ(send(R"({"cmd":"state"})")["scene"], "MainMenu");
    EXPECT_EQ(timeScale(), 1);
}

TEST_F(TrainingRoom, ThePlayerWearsTheProfilesSkinAndSkills) {
    send(R"({"cmd":"pref","key":"curSkin","int":8})");
    send(R"({"cmd":"pref","key":"maxHp","int":3})");
    send(R"({"cmd":"load","scene":"TrainingRoom"})");
    send(R"({"cmd":"step","frames":1})");
    EXPECT_EQ(get("HERO/_BodyMain", "SpriteRenderer", "sprite"),
              get("_SkinCollector", "SkinCollector", "body")[8]);
    // 100 in the scene, then the skin's bonus, then 10 per "maxHp" level.
    float expected = 100 + get("_SkinCollector", "SkinCollector", "hpBonus")[8].get<float>() + 30;
    EXPECT_FLOAT_EQ(get("HERO", "Stats", "hp").get<float>(), expected);
    EXPECT_FLOAT_EQ(get("HERO", "Stats", "maxHp").get<float>(), expected);
    EXPECT_EQ(get("Dummy/_BodyMain", "SpriteRenderer", "sprite"), "fighters/dummy_torso")
        << "a bot keeps its own look";
}

}  // namespace

#include "tests/support/GameRuntime.h"

#include "engine/core/TypeRegistry.h"
#include "game/GameComponents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

using namespace tb;
using json = nlohmann::json;

namespace {

class Protocol : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(send(R"({"cmd":"load","scene":"EngineDemo"})")["ok"]); }
    json send(const std::string& line) { return session.send(line); }
    test::ProtocolSession session;
};

TEST_F(Protocol, BadLinesGetAnErrorAndTheGameGoesOn) {
    const char* bad[] = {
        "not json", "[1,2]", R"({"nocmd":1})", R"({"cmd":"fly"})", R"({"cmd":"load","scene":"Nowhere"})",
        R"({"cmd":"find"})", R"({"cmd":"get","object":"Nobody","component":"Camera","field":"isMain"})",
        R"({"cmd":"set","object":"Main Camera","component":"Camera","field":"orthographicSize","value":"big"})",
        R"({"cmd":"call","object":"Canvas/b_jump","component":"UiButton","method":"Click","args":[1]})",
        R"({"cmd":"step","frames":-3})", R"({"cmd":"step","frames":1.9e81})", R"({"cmd":"step","frames":-1e300})", R"({"cmd":"pref","key":"gold","int":99999999999})",
        R"({"cmd":"clock","set":"yesterday"})",
    };
    for (const char* line : bad) {
        json r = send(line);
        EXPECT_FALSE(r["ok"]) << line;
        EXPECT_TRUE(r["error"].is_string()) << line;
    }
    EXPECT_TRUE(send(R"({"cmd":"state"})")["ok"]);
}

TEST_F(Protocol, StepFindGetSetAndCall) {
    json s = send(R"({"cmd":"step","frames":30})");
    EXPECT_EQ(s["frame"], 30);
    json f = send(R"({"cmd":"find","object":"Hero/Body"})");
    ASSERT_TRUE(f["exists"]);
    EXPECT_EQ(f["position"].size(), 3u);
    EXPECT_NE(std::find(f["components"].begin(), f["components"].end(), "Rigidbody2D"), f["components"].end());
    EXPECT_FALSE(send(R"({"cmd":"find","object":"Ghost"})")["exists"]);

    json set = send(R"({"cmd":"set","object":"Hero/Body","component":"Rigidbody2D","field":"velocity","value":[4,0]})");
    ASSERT_TRUE(set["ok"]) << set.dump();
    EXPECT_FLOAT_EQ(set["value"][0].get<float>(), 4);
    json mass = send(R"({"cmd":"get","object":"Hero/Body","component":"Rigidbody2D","field":"mass"})");
    EXPECT_FLOAT_EQ(mass["value"].get<float>(), 1);
    json pos = send(R"({"cmd":"set","object":"Crate","component":"Transform","field":"position","value":[1,1]})");
    EXPECT_FLOAT_EQ(pos["value"][0].get<float>(), 1);
    EXPECT_TRUE(send(R"({"cmd":"call","object":"Sparks","component":"ParticleEmitter","method":"Stop","args":[]})")["ok"]);
    json tree = send(R"({"cmd":"tree"})");
    EXPECT_GT(tree["objects"].size(), 5u);
}

TEST_F(Protocol, AxesMoveTheDemoFighterAndTapsReachButtons) {
    send(R"({"cmd":"step","frames":5})");
    float x0 = send(R"({"cmd":"find","object":"Hero/Body"})")["position"][0];
    send(R"({"cmd":"axes","h":1,"v":0})");
    send(R"({"cmd":"step","frames":20})");
    float x1 = send(R"({"cmd":"find","object":"Hero/Body"})")["position"][0];
    EXPECT_GT(x1, x0 + 1);
    send(R"({"cmd":"axes","h":0,"v":0})");
    json tap = send(R"({"cmd":"tap","object":"Canvas/b_jump"})");
    ASSERT_TRUE(tap["ok"]) << tap.dump();
    EXPECT_GT(tap["x"].get<float>(), 640);
}

TEST_F(Protocol, ATapFindsAColliderMovedWhileTheGameIsFrozen) {
    // A paused game runs no physics step, yet a menu moved in front of the camera must be tappable.
    send(R"({"cmd":"step","frames":2})");
    EXPECT_TRUE(send(R"({"cmd":"set","object":"Main Camera","component":"Transform","field":"position","value":[0,0,-10]})")["ok"]);
    send(R"({"cmd":"set","object":"Crate","component":"Transform","field":"position","value":[0,0]})");
    json tap = send(R"({"cmd":"tap","object":"Crate"})");
    ASSERT_TRUE(tap["ok"]) << tap.dump();
    EXPECT_NEAR(tap["x"].get<float>(), 640, 2);
    EXPECT_NEAR(tap["y"].get<float>(), 360, 2);
}

TEST_F(Protocol, PrefsReadAndWrite) {
    EXPECT_EQ(send(R"({"cmd":"pref","key":"gold"})")["type"], "missing");
    json w = send(R"({"cmd":"pref","key":"gold","int":2000})");
    EXPECT_EQ(w["value"], 2000);
    EXPECT_EQ(w["type"], "int");
    send(R"({"cmd":"pref","key":"Name","text":"Игрок"})");
    json all = send(R"({"cmd":"prefs"})");
    EXPECT_EQ(all["prefs"]["gold"], 2000);
    EXPECT_EQ(all["prefs"]["Name"], "Игрок");
}

TEST_F(Protocol, ClockAndScreenshot) {
    json c = send(R"({"cmd":"clock","set":"2026-12-22T10:00:00"})");
    ASSERT_TRUE(c["ok"]);
    EXPECT_EQ(c["now"].get<std::string>().substr(0, 13), "2026-12-22T10");
    auto path = std::filesystem::temp_directory_path() / "tb-protocol-shot.png";
    json s = send(json{{"cmd", "screenshot"}, {"path", path.string()}}.dump());
    ASSERT_TRUE(s["ok"]) << s.dump();
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::filesystem::remove(path);
}

// The README's table is what players and testers read: every command it names answers, and every
// command that answers is in it.
TEST(ProtocolReadme, TheTableNamesEveryCommand) {
    registerGameComponents(TypeRegistry::global());   // the game's own commands are in the table too
    std::ifstream in(std::filesystem::path(TB_SOURCE_CONTENT_DIR) / ".." / "README.md");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    std::string readme = text.str();
    size_t from = readme.find("## Automation protocol");
    ASSERT_NE(from, std::string::npos);
    std::string section = readme.substr(from, readme.find("\n## ", from + 1) - from);
    std::set<std::string> documented;
    std::regex cmd(R"re("cmd":((?:"\w+"/?)+))re"), word(R"re("(\w+)")re");
    for (std::sregex_iterator m(section.begin(), section.end(), cmd), end; m != end; ++m) {
        std::string names = (*m)[1];
        for (std::sregex_iterator w(names.begin(), names.end(), word); w != end; ++w) documented.insert((*w)[1]);
    }
    std::set<std::string> answered;
    for (auto name : ControlProtocol::commandNames()) answered.insert(std::string(name));
    EXPECT_EQ(documented, answered);
}

}  // namespace

/*
 * Drives the running game through its text protocol, one JSON command per line and one JSON reply,
 * and checks that commands do their work and that bad ones are refused without harm. Most tests
 * share a fixture that loads the demo scene; they then send commands, step frames and read values
 * back through the same protocol. Refusal tests compare the state before and after, since an error
 * reply alone would not show that nothing changed. The last test compares the command list with
 * the README.
 */
#include "engine/input/Input.h"
#include "tests/support/GameRuntime.h"
#include "tests/support/TestContent.h"

#include "engine/core/TypeRegistry.h"
#include "game/GameComponents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <sys/resource.h>

using namespace tb;
using json = nlohmann::json;

namespace {

// Every test gets its own session with the demo scene freshly loaded. If the load fails, the
// ASSERT in SetUp keeps the test body from running.
class Protocol : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(send(R"({"cmd":"load","scene":"EngineDemo"})")["ok"]); }
    json send(const std::string& line) { return session.send(line); }
    test::ProtocolSession session;
};

TEST_F(Protocol, BadLinesGetAnErrorAndTheGameGoesOn) {
    // Besides broken JSON and unknown names, these hold numbers that parse but do not fit: 1.9e81
    // frames exceeds any integer type, 99999999999 exceeds 32 bits, and 1e39 fits a double but not
    // a float, whose largest value is about 3.4e38.
    const char* bad[] = {
        "not json", "[1,2]", R"({"nocmd":1})", R"({"cmd":"fly"})", R"({"cmd":"load","scene":"Nowhere"})",
        R"({"cmd":"find"})", R"({"cmd":"get","object":"Nobody","component":"Camera","field":"isMain"})",
        R"({"cmd":"set","object":"Main Camera","component":"Camera","field":"orthographicSize","value":"big"})",
        R"({"cmd":"call","object":"Canvas/b_jump","component":"UiButton","method":"Click","args":[1]})",
        R"({"cmd":"step","frames":-3})", R"({"cmd":"step","frames":1.9e81})", R"({"cmd":"step","frames":-1e300})", R"({"cmd":"pref","key":"gold","int":99999999999})",
        R"({"cmd":"clock","set":"yesterday"})",
        // A list or an object as an argument (these once ended the game).
        R"({"cmd":"send","object":"Crate","message":"x","arg":[1]})",
        R"({"cmd":"send","object":"Crate","message":"x","arg":{"a":1}})",
        R"({"cmd":"call","object":"Sparks","component":"ParticleEmitter","method":"Stop","args":[[1]]})",
        R"({"cmd":"tap","x":1e39,"y":0})", R"({"cmd":"pointer","state":"move","x":0,"y":-1e39})",
    };
    // All lines go to the same session, so each reply also shows that the game outlived the line
    // before it.
    for (const char* line : bad) {
        json r = send(line);
        EXPECT_FALSE(r["ok"]) << line;
        EXPECT_TRUE(r["error"].is_string()) << line;
    }
    EXPECT_TRUE(send(R"({"cmd":"state"})")["ok"]);
}

TEST_F(Protocol, StepFindGetSetAndCall) {
    json s = send(R"({"cmd":"step","frames":30})");
    // Frames are counted from the load in SetUp, and nothing has stepped the game since.
    EXPECT_EQ(s["frame"], 30);
    json f = send(R"({"cmd":"find","object":"Hero/Body"})");
    ASSERT_TRUE(f["exists"]);
    EXPECT_EQ(f["position"].size(), 3u);
    EXPECT_NE(std::find(f["components"].begin(), f["components"].end(), "Rigidbody2D"), f["components"].end());
    EXPECT_FALSE(send(R"({"cmd":"find","object":"Ghost"})")["exists"]);

    json set = send(R"({"cmd":"set","object":"Hero/Body","component":"Rigidbody2D","field":"velocity","value":[4,0]})");
    ASSERT_TRUE(set["ok"]) << set.dump();
    // The reply to "set" carries the field's value after the write, so no separate "get" is
    // needed.
    EXPECT_FLOAT_EQ(set["value"][0].get<float>(), 4);
    json mass = send(R"({"cmd":"get","object":"Hero/Body","component":"Rigidbody2D","field":"mass"})");
    EXPECT_FLOAT_EQ(mass["value"].get<float>(), 1);
    // Two numbers are enough for the three-part position.
    json pos = send(R"({"cmd":"set","object":"Crate","component":"Transform","field":"position","value":[1,1]})");
    EXPECT_FLOAT_EQ(pos["value"][0].get<float>(), 1);
    EXPECT_TRUE(send(R"({"cmd":"call","object":"Sparks","component":"ParticleEmitter","method":"Stop","args":[]})")["ok"]);
    json tree = send(R"({"cmd":"tree"})");
    EXPECT_GT(tree["objects"].size(), 5u);
}

TEST_F(Protocol, AxesMoveTheDemoFighterAndTapsReachButtons) {
    send(R"({"cmd":"step","frames":5})");
    // Read after a few frames, so the fighter has started up before its place is taken as the
    // reference.
    float x0 = send(R"({"cmd":"find","object":"Hero/Body"})")["position"][0];
    send(R"({"cmd":"axes","h":1,"v":0})");
    send(R"({"cmd":"step","frames":20})");
    float x1 = send(R"({"cmd":"find","object":"Hero/Body"})")["position"][0];
    EXPECT_GT(x1, x0 + 1);
    // The axes hold their value between commands, so the stick is let go before the tap.
    send(R"({"cmd":"axes","h":0,"v":0})");
    json tap = send(R"({"cmd":"tap","object":"Canvas/b_jump"})");
    ASSERT_TRUE(tap["ok"]) << tap.dump();
    // The reply gives the tapped point in screen pixels. The middle is at 640, 360, so this button
    // lies in the right half.
    EXPECT_GT(tap["x"].get<float>(), 640);
}

TEST_F(Protocol, ATapFindsAColliderMovedWhileTheGameIsFrozen) {
    // A paused game runs no physics step, yet a menu moved in front of the camera must be tappable.
    send(R"({"cmd":"step","frames":2})");
    // With the camera and the crate both at the origin, the crate must appear at the middle of the
    // screen.
    EXPECT_TRUE(send(R"({"cmd":"set","object":"Main Camera","component":"Transform","field":"position","value":[0,0,-10]})")["ok"]);
    send(R"({"cmd":"set","object":"Crate","component":"Transform","field":"position","value":[0,0]})");
    // No step is sent between the move and the tap, so the tap has to work from the crate's new
    // place and not from where the last physics step left the collider.
    json tap = send(R"({"cmd":"tap","object":"Crate"})");
    ASSERT_TRUE(tap["ok"]) << tap.dump();
    EXPECT_NEAR(tap["x"].get<float>(), 640, 2);
    EXPECT_NEAR(tap["y"].get<float>(), 360, 2);
}

// A refused "set" leaves the field exactly as it was, half-way values included, and values Box2D
// would assert on never reach it: each object is switched off and on again and stepped.
TEST_F(Protocol, ARefusedSetChangesNothing) {
    // The bad part often follows a good one: in [5, "x"] the 5 could already be written when "x"
    // fails, and the onClick list has one valid target before the missing one. In [3e38, 3e38]
    // each number fits a float, but the length of the vector, about 4.2e38, does not.
    const struct {
        const char* object;
        const char* component;
        const char* field;
        const char* value;
        const char* scene = "EngineDemo";
    } cases[] = {
        {"Crate", "BoxCollider2D", "size", R"([5, "x"])"},
        {"Crate", "BoxCollider2D", "size", "[0, 0]"},
        {"Crate", "BoxCollider2D", "size", "[1, 1e39]"},
        {"Crate", "Transform", "position", "[1e39, 0]"},
        {"WallLeft", "Transform", "localPosition", "[0, -2e5, 0]"},
        {"Crate", "Transform", "localScale", "[1e39, 1]"},
        {"Crate", "Transform", "rotation", "1e39"},
        {"Hero/Body", "Rigidbody2D", "velocity", "[3e38, 3e38]"},
        {"Hero/Body", "SpriteRenderer", "sprite", R"("no such sprite")"},
        {"Canvas/b_jump", "UiButton", "onClick",
         R"([{"target": "Sparks", "component": "ParticleEmitter", "method": "Stop"},
             {"target": "Ghost", "component": "ParticleEmitter", "method": "Stop"}])"},
        // An index the story's next enemy is read at.
        {"StorySpawnEnemy", "StorySpawnEnemy", "numEnemy", "-5", "3"},
    };
    send(R"({"cmd":"step","frames":2})");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + ": " + c.object + " " + c.component + "." + c.field + " = " + c.value);
        // The scene is loaded only when it changes, so the demo cases run one after another in the
        // same world and any damage from one would carry into the next.
        if (send(R"({"cmd":"state"})")["scene"] != c.scene) send(json{{"cmd", "load"}, {"scene", c.scene}}.dump());
        json get = {{"cmd", "get"}, {"object", c.object}, {"component", c.component}, {"field", c.field}};
        json before = send(get.dump());
        ASSERT_TRUE(before["ok"]) << before.dump();
        // Built from the "get", so both commands name the same field and the comparison below is
        // fair.
        json set = get;
        set["cmd"] = "set";
        set["value"] = json::parse(c.value);
        json r = send(set.dump());
        EXPECT_FALSE(r["ok"]);
        EXPECT_TRUE(r["error"].is_string());
        EXPECT_EQ(send(get.dump())["value"], before["value"]);
        // Off first and then on, so the object is active again for the next case.
        for (bool active : {false, true})
            send(json{{"cmd", "set"}, {"object", c.object}, {"component", "Transform"}, {"field", "active"}, {"value", active}}.dump());
        send(R"({"cmd":"step","frames":1})");
    }
}

// An argument that does not fit the operation's number is refused before the operation runs.
TEST_F(Protocol, ArgumentsBeyondTheirNumbersAreRefused) {
    ASSERT_TRUE(send(R"({"cmd":"load","scene":"TrainingRoom"})")["ok"]);
    send(R"({"cmd":"step","frames":1})");
    const char* hp = R"({"cmd":"get","object":"Dummy","component":"Stats","field":"hp"})";
    json before = send(hp)["value"];
    // Cut down to 32 bits, 4294967296 (2^32) would become 0 and 18446744073709551615 (2^64 - 1)
    // would become -1, both of which look like ordinary numbers. -2147483649 is one below the
    // smallest 32-bit int.
    const struct {
        const char* object;
        const char* component;
        const char* method;
        const char* args;
    } cases[] = {
        {"Dummy", "Stats", "DoDamage", "[1e39, 1]"},
        {"Dummy/_BodyMain", "Controll", "SetSkin", "[1e30]"},
        {"Dummy/_BodyMain", "Controll", "SetSkin", "[4294967296]"},
        {"Dummy/_BodyMain", "Controll", "SetSkin", "[-2147483649]"},
        {"Dummy/_BodyMain", "Controll", "SetSkin", "[18446744073709551615]"},
    };
    for (const auto& c : cases) {
        json call{{"cmd", "call"}, {"object", c.object}, {"component", c.component}, {"method", c.method}, {"args", json::parse(c.args)}};
        json r = send(call.dump());
        EXPECT_FALSE(r["ok"]) << call.dump();
        EXPECT_TRUE(r["error"].is_string()) << call.dump();
    }
    // One check after all the calls is enough: had the damage call run, hp would differ.
    EXPECT_EQ(send(hp)["value"], before);
}

// Each axis is clamped to -1..1 by itself: -7 becomes -1 while 0.25 beside it stays as sent. The
// values are read from the game's input directly, with no frame stepped in between.
TEST_F(Protocol, AStickLeansNoFurtherThanAllTheWay) {
    const struct {
        double h, v;
        float wantH, wantV;
    } cases[] = {{1e300, -1e300, 1, -1}, {-7, 0.25, -1, 0.25f}, {0.5, 3, 0.5f, 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(send(json{{"cmd", "axes"}, {"h", c.h}, {"v", c.v}}.dump())["ok"]);
        EXPECT_FLOAT_EQ(session.rt->input().axis("Horizontal"), c.wantH) << c.h;
        EXPECT_FLOAT_EQ(session.rt->input().axis("Vertical"), c.wantV) << c.v;
    }
}

TEST_F(Protocol, PrefsReadAndWrite) {
    // A key that was never written is a normal answer of type "missing", not an error.
    EXPECT_EQ(send(R"({"cmd":"pref","key":"gold"})")["type"], "missing");
    json w = send(R"({"cmd":"pref","key":"gold","int":2000})");
    EXPECT_EQ(w["value"], 2000);
    EXPECT_EQ(w["type"], "int");
    // Text outside ASCII has to come back unchanged through both the JSON and the store.
    send(R"({"cmd":"pref","key":"Name","text":"Игрок"})");
    json all = send(R"({"cmd":"prefs"})");
    EXPECT_EQ(all["prefs"]["gold"], 2000);
    EXPECT_EQ(all["prefs"]["Name"], "Игрок");
}

TEST_F(Protocol, ClockAndScreenshot) {
    json c = send(R"({"cmd":"clock","set":"2026-12-22T10:00:00"})");
    ASSERT_TRUE(c["ok"]);
    // Compared down to the hour only, so the minutes and seconds and whatever follows them are
    // left open.
    EXPECT_EQ(c["now"].get<std::string>().substr(0, 13), "2026-12-22T10");
    auto path = std::filesystem::temp_directory_path() / "tb-protocol-shot.png";
    json s = send(json{{"cmd", "screenshot"}, {"path", path.string()}}.dump());
    ASSERT_TRUE(s["ok"]) << s.dump();
    // A rough lower limit that tells a real picture from an empty or barely started file.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::filesystem::remove(path);
}

// A screenshot is written whole, over a regular file only, or not at all: the old file stays,
// nothing is left beside it, and no PNG bytes reach the reply stream.
TEST_F(Protocol, AScreenshotIsWrittenWholeOrNotAtAll) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    const fs::path kept = dir.path() / "kept.png";
    auto writeOld = [&] { std::ofstream(kept) << "old"; };
    auto contents = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Writing through the link would change kept.png, so this path must be refused as well.
    fs::create_symlink(kept, dir.path() / "link.png");
    // The paths cover devices, a process file, a folder, a missing folder and a link. The last is
    // an ordinary file that would be accepted if the write did not run out of room.
    const struct {
        std::string path;
        bool fullDisk;  // writes past a few kilobytes fail, as on a full disk
    } refused[] = {
        {"/dev/full", false},
        {"/dev/stdout", false},
        {"/proc/self/mem", false},
        {dir.path().string(), false},
        {(dir.path() / "no-such-folder" / "shot.png").string(), false},
        {(dir.path() / "link.png").string(), false},
        {kept.string(), true},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path);
        // Put back for each case, so the check below speaks for this case alone.
        writeOld();
        struct rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        // Going over the file size limit raises SIGXFSZ, which by default ends the process.
        // Ignored, it lets the write fail with an error the game can report, so this must be set
        // before the limit is lowered.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (c.fullDisk) {
            struct rlimit small = saved;
            // Only the soft limit is lowered; an ordinary process may raise it again up to the
            // hard limit, which the restore below relies on.
            small.rlim_cur = 4096;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        json r = send(json{{"cmd", "screenshot"}, {"path", c.path}}.dump());
        // Restored before the checks, because the limit holds for the whole process, including a
        // test log written to a file.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(r["ok"]);
        // Reads the error with a default, so a reply without one fails the check instead of
        // throwing.
        EXPECT_NE(r.value("error", std::string()).find(c.path), std::string::npos) << r.dump();
        EXPECT_EQ(contents(kept), "old");
        // A third entry would be a partly written or temporary file left behind by the refused
        // screenshot.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2) << "only kept.png and link.png";
    }
    // The same path that failed under the limit now succeeds, which shows that an existing regular
    // file may be replaced.
    json r = send(json{{"cmd", "screenshot"}, {"path", kept.string()}}.dump());
    ASSERT_TRUE(r["ok"]) << r.dump();
    // The eight bytes that open every PNG file; the old text must be gone.
    EXPECT_EQ(contents(kept).substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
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
    // The section runs up to the next second-level heading. If there is none, the length is huge
    // and substr stops at the end of the text. Deeper headings such as "###" do not end it.
    std::string section = readme.substr(from, readme.find("\n## ", from + 1) - from);
    std::set<std::string> documented;
    // One table row may name several commands, as in "cmd":"a"/"b". The first pattern takes the
    // whole run of quoted names and the second picks out each name.
    std::regex cmd(R"re("cmd":((?:"\w+"/?)+))re"), word(R"re("(\w+)")re");
    for (std::sregex_iterator m(section.begin(), section.end(), cmd), end; m != end; ++m) {
        // Kept in a variable because the inner iterator points into this string while it runs.
        std::string names = (*m)[1];
        for (std::sregex_iterator w(names.begin(), names.end(), word); w != end; ++w) documented.insert((*w)[1]);
    }
    std::set<std::string> answered;
    for (auto name : ControlProtocol::commandNames()) answered.insert(std::string(name));
    // Comparing sets ignores order and repeats, and fails both for a command missing from the
    // README and for one named there that the game does not have.
    EXPECT_EQ(documented, answered);
}

}  // namespace

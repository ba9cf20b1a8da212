#include "engine/runtime/ContentCheck.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameComponents.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>

using namespace tb;

namespace {

struct BadCase {
    const char* what;
    const char* file;
    const char* text;
    const char* pointer;     // where the problem must be reported
    const char* messagePart;
};

// Every mistake a modder is likely to make is reported with its file and JSON pointer.
TEST(ContentCheck, NamesFileAndPointerForEachKindOfMistake) {
    registerGameComponents(TypeRegistry::global());
    const BadCase cases[] = {
        {"syntax", "scenes/S.json", "{\"scene\": \"S\", \"objects\": [", "", "line 1"},
        {"unknown component", "scenes/S.json", R"({"scene":"S","objects":[{"name":"A","components":[{"type":"Nope"}]}]})",
         "/objects/0/components/0/type", "unknown component"},
        {"unknown field", "scenes/S.json",
         R"({"scene":"S","objects":[{"name":"A","components":[{"type":"Rigidbody2D","mas":1}]}]})",
         "/objects/0/components/0/mas", "unknown field"},
        {"wrong type", "scenes/S.json",
         R"({"scene":"S","objects":[{"name":"A","components":[{"type":"Rigidbody2D","mass":"heavy"}]}]})",
         "/objects/0/components/0/mass", "expected a number"},
        {"enormous number", "scenes/S.json",
         R"({"scene":"S","objects":[{"name":"A","components":[{"type":"ParticleEmitter","maxParticles":1e300}]}]})",
         "/objects/0/components/0/maxParticles", "expected an integer"},
        {"number beyond any type", "scenes/S.json", R"({"scene":"S","objects":[{"name":"A","layer":1e99999}]})", "",
         "cannot be read"},
        {"dangling reference", "scenes/S.json",
         R"({"scene":"S","objects":[{"name":"A","components":[{"type":"HingeJoint2D","connectedBody":"Ghost"}]}]})",
         "/objects/0/components/0/connectedBody", "no object named \"Ghost\""},
        {"missing sprite", "scenes/S.json",
         R"({"scene":"S","objects":[{"name":"A","components":[{"type":"SpriteRenderer","sprite":"no/such"}]}]})",
         "/objects/0/components/0/sprite", "no sprite"},
        {"unknown object key", "scenes/S.json", R"({"scene":"S","objects":[{"name":"A","colour":"red"}]})",
         "/objects/0/colour", "unknown key"},
        {"missing template", "scenes/S.json", R"({"scene":"S","objects":[{"template":"Nope"}]})", "/objects/0/template",
         "no template"},
        {"missing piece", "scenes/S.json", R"({"scene":"S","include":["nope"],"objects":[]})", "/include/0", "no piece"},
        {"malformed text table entry", "settings/texts.json", R"({"Russian": {"PLAY": ""}})", "/Russian/PLAY",
         "non-empty text"},
        {"bad override path", "scenes/S.json",
         R"({"scene":"S","objects":[{"name":"A","components":[{"type":"Camera"}],"set":{"Missing/Camera.isMain":true}}]})",
         "/objects/0/set/Missing~1Camera.isMain", "no child"},
    };
    for (auto& c : cases) {
        test::TempDir dir;
        dir.write(c.file, c.text);
        auto problems = checkContent(dir.path().string());
        bool found = false;
        for (auto& p : problems)
            if (p.pointer == c.pointer && p.message.find(c.messagePart) != std::string::npos &&
                p.file.find(c.file) != std::string::npos)
                found = true;
        std::string all;
        for (auto& p : problems) all += p.toString() + "\n";
        EXPECT_TRUE(found) << c.what << ": got\n" << all;
    }
}

TEST(ContentCheck, CycleOfIncludesIsReportedNotFollowed) {
    test::TempDir dir;
    dir.write("pieces/a.json", R"({"include": ["b"], "objects": [{"name": "FromA"}]})");
    dir.write("pieces/b.json", R"({"include": ["a"], "objects": [{"name": "FromB"}]})");
    dir.write("scenes/S.json", R"({"scene": "S", "include": ["a"], "objects": []})");
    auto problems = checkContent(dir.path().string());
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].message.find("cycle"), std::string::npos) << problems[0].toString();
}

TEST(ContentCheck, TemplateThatContainsItselfIsRefused) {
    test::TempDir dir;
    dir.write("templates/Loop.json", R"({"template": "Loop", "object": {"name": "L", "children": [{"template": "Loop"}]}})");
    auto problems = checkContent(dir.path().string());
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].message.find("contains itself"), std::string::npos) << problems[0].toString();
}

TEST(ContentCheck, TheGamesOwnContentIsClean) {
    registerGameComponents(TypeRegistry::global());
    auto problems = checkContent(TB_SOURCE_CONTENT_DIR);
    std::string all;
    for (auto& p : problems) all += p.toString() + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

}  // namespace

namespace {

TEST(ContentOverrides, SetCanSwitchAComponentOnOrOff) {
    test::TestWorld tw;
    tw.write("templates/T.json", R"({"template": "T", "object": {"name": "T",
        "components": [{"type": "Camera", "enabled": false}, {"type": "AudioSource"}]}})");
    tw.write("scenes/S.json", R"({"scene": "S", "objects": [
        {"template": "T", "name": "On", "set": {".Camera.enabled": true, ".AudioSource.enabled": false}}]})");
    World& w = tw.start();
    ASSERT_TRUE(tw.problems.empty());
    ASSERT_TRUE(w.LoadSceneNow("S"));
    Object* o = w.Find("On");
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->GetComponent("Camera")->enabled());
    EXPECT_FALSE(o->GetComponent("AudioSource")->enabled());
}

}  // namespace

/*
 * Writes faulty content into temporary folders, runs checkContent over each and looks among the
 * returned problems for the expected file, JSON pointer and message. Small builders produce the
 * inputs that are too long, too deep or too binary to write out by hand. Separate tests cover
 * includes and templates that lead back to themselves, and require that the game's own content
 * gives no problem at all. The last test loads a scene instead, to see that its overrides reach
 * the components of a template's instance.
 */
#include "engine/content/ContentLimits.h"
#include "engine/core/TypeRegistry.h"
#include "engine/runtime/ContentCheck.h"
#include "game/GameComponents.h"
#include "tests/engine/audio/AudioTestClips.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace tb;

namespace {

// One faulty file and the problem it must cause. `file` is relative to the content folder and,
// like `messagePart`, need only occur within what is reported, while `pointer` must match exactly.
struct BadCase {
    const char* what;
    const char* file;
    std::string text;
    std::string pointer;  // where the problem must be reported
    const char* messagePart;
    // More files the case needs, written after `text` (a piece, a link, a sound).
    std::function<void(const test::TempDir&)> more = {};
};

// One object holding one component.
std::string withComponent(const std::string& component, const std::string& objectKeys = "") {
    // `objectKeys` goes in just before "components", so when it isn't empty it must bring its own
    // trailing comma, as in "scale":[0,0], with the comma included.
    return R"({"scene":"S","objects":[{"name":"A",)" + objectKeys + R"("components":[)" + component + "]}]}";
}

// An object whose child is nested `depth` levels below it.
std::string nested(int depth) {
    // Built in a loop from two strings, so a depth of 100,000 costs only length here and no stack.
    // nested(2) is an N holding an N holding the Leaf.
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += R"({"name":"N","children":[)";
        close += "]}";
    }
    return R"({"scene":"S","objects":[)" + open + R"({"name":"Leaf"})" + close + "]}";
}

// The pointer to the object `depth` levels below the first root object: for 2 it is
// /objects/0/children/0/children/0. With nested(40) it names the level at which the limit is
// reported, not the deepest one.
std::string nestedPointer(int depth) {
    std::string p = "/objects/0";
    for (int i = 0; i < depth; ++i) p += "/children/0";
    return p;
}

// The header of a PNG of this size; the check reads no further.
std::string pngHeader(uint32_t w, uint32_t h) {
    // The length is given because the text holds zero bytes, at the first of which a plain C
    // string would end: 8 bytes of signature, 4 of chunk length (13) and 4 of chunk name make 16.
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores its numbers with the highest byte first: 20000 is 0x4E20, written as 00 00 4E 20.
    for (uint32_t v : {w, h})
        for (int i = 3; i >= 0; --i) b += static_cast<char>(v >> (8 * i));
    // 8 bits a channel, RGBA, then zeros for compression, filter, interlace and the 4 byte
    // checksum. The length is again explicit because of the zeros.
    return b + std::string("\x08\x06\0\0\0\0\0\0\0", 9);
}

// Each circle has a radius far beyond the picture, so it covers every pixel. The cost thus grows
// as count times side squared: 300 circles on 2048 x 2048 touch about 1.26 billion pixels, though
// the file itself is short.
std::string outlinedCircles(int count, int side) {
    std::string shapes;
    for (int i = 0; i < count; ++i)
        shapes += std::string(i ? "," : "") +
                  R"({"type":"circle","cx":0,"cy":0,"r":100000,"fill":"#fff","outline":"#000"})";
    return R"({"size":[)" + std::to_string(side) + "," + std::to_string(side) +
           R"(],"pixelsPerUnit":64,"shapes":[)" + shapes + "]}";
}

// x runs from 0 to 63 and starts again, so all points lie within the 64 pixel picture and only
// their number is out of the ordinary.
std::string longLine(int points) {
    std::string pts;
    for (int i = 0; i < points; ++i) pts += std::string(i ? "," : "") + "[" + std::to_string(i % 64) + ",1]";
    return R"({"size":[64,64],"pixelsPerUnit":64,"shapes":[{"type":"line","width":2,"color":"#fff","points":[)" +
           pts + "]}]}";
}

// Every mistake a modder is likely to make is reported with its file and JSON pointer.
TEST(ContentCheck, NamesFileAndPointerForEachKindOfMistake) {
    // The component types must be known first, or a case about a field such as Rigidbody2D's mass
    // could fail on its type instead.
    registerGameComponents(TypeRegistry::global());
    // An empty pointer means the problem concerns the file as a whole, as with broken syntax or
    // excessive size. Where a key itself contains a slash, the pointer writes it as ~1, since a
    // plain slash separates steps: Missing/Camera.isMain becomes Missing~1Camera.isMain. A
    // collider flattened by its parent is expected at the parent's scale, where the zero was
    // written, not at the child.
    const BadCase cases[] = {
        {"syntax", "scenes/S.json", "{\"scene\": \"S\", \"objects\": [", "", "line 1"},
        {"unknown component", "scenes/S.json",
         R"({"scene":"S","objects":[{"name":"A","components":[{"type":"Nope"}]}]})",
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
        {"number beyond any type", "scenes/S.json",
         R"({"scene":"S","objects":[{"name":"A","layer":1e99999}]})", "", "cannot be read"},
        {"dangling reference", "scenes/S.json",
         R"({"scene":"S","objects":[{"name":"A","components":[{"type":"HingeJoint2D","connectedBody":"Ghost"}]}]})",
         "/objects/0/components/0/connectedBody", "no object named \"Ghost\""},
        {"missing sprite", "scenes/S.json",
         R"({"scene":"S","objects":[{"name":"A","components":[{"type":"SpriteRenderer","sprite":"no/such"}]}]})",
         "/objects/0/components/0/sprite", "no sprite"},
        {"unknown object key", "scenes/S.json", R"({"scene":"S","objects":[{"name":"A","colour":"red"}]})",
         "/objects/0/colour", "unknown key"},
        {"missing template", "scenes/S.json", R"({"scene":"S","objects":[{"template":"Nope"}]})",
         "/objects/0/template", "no template"},
        {"missing piece", "scenes/S.json", R"({"scene":"S","include":["nope"],"objects":[]})", "/include/0",
         "no piece"},
        {"malformed text table entry", "settings/texts.json", R"({"Russian": {"PLAY": ""}})", "/Russian/PLAY",
         "non-empty text"},
        {"bad override path", "scenes/S.json",
         R"({"scene":"S","objects":[{"name":"A","components":[{"type":"Camera"}],"set":{"Missing/Camera.isMain":true}}]})",
         "/objects/0/set/Missing~1Camera.isMain", "no child"},
        // Values Box2D asserts on, or that turn the physics into NaN: each is named where it stands.
        {"position far beyond the world", "scenes/S.json",
         R"({"scene":"S","objects":[{"name":"A","position":[1e39,0]}]})", "/objects/0/position/0", "beyond"},
        {"rotation far beyond the world", "scenes/S.json",
         R"({"scene":"S","objects":[{"name":"A","rotation":1e39}]})", "/objects/0/rotation", "beyond"},
        {"rotation quaternion of no length", "scenes/S.json",
         R"({"scene":"S","objects":[{"name":"A","rotation":{"quat":[0,0,0,0]}}]})",
         "/objects/0/rotation/quat", "must not be"},
        {"collider squashed flat by its scale", "scenes/S.json",
         withComponent(R"({"type":"BoxCollider2D"})", R"("scale":[0,0],)"), "/objects/0/scale",
         "cannot collide"},
        {"collider squashed flat by its parent's scale", "scenes/S.json",
         R"({"scene":"S","objects":[{"name":"A","scale":[0,0],"children":[
            {"name":"B","components":[{"type":"CircleCollider2D"},{"type":"PolygonCollider2D"}]}]}]})",
         "/objects/0/scale", "PolygonCollider2D cannot collide"},
        {"box of no size", "scenes/S.json", withComponent(R"({"type":"BoxCollider2D","size":[0,0]})"),
         "/objects/0/components/0/size", "cannot collide"},
        {"collinear polygon", "scenes/S.json",
         withComponent(R"({"type":"PolygonCollider2D","points":[[0,0],[1,0],[2,0]]})"),
         "/objects/0/components/0/points", "cannot collide"},
        {"polygon 0.001 wide", "scenes/S.json",
         withComponent(R"({"type":"PolygonCollider2D","points":[[0,0],[1,0],[1,0.001],[0,0.001]]})"),
         "/objects/0/components/0/points", "cannot collide"},
        {"negative linear drag", "scenes/S.json", withComponent(R"({"type":"Rigidbody2D","linearDrag":-3})"),
         "/objects/0/components/0/linearDrag", "negative"},
        {"velocity far beyond the world", "scenes/S.json",
         withComponent(R"({"type":"Rigidbody2D","velocity":[3e38,3e38]})"),
         "/objects/0/components/0/velocity", "beyond"},
        {"negative friction", "scenes/S.json", withComponent(R"({"type":"CircleCollider2D","friction":-1})"),
         "/objects/0/components/0/friction", "negative"},
        {"text outline that overflows", "scenes/S.json",
         withComponent(R"({"type":"TextMesh","outline":2147483647})"), "/objects/0/components/0/outline",
         "outline"},
        {"line of too many points", "scenes/S.json",
         withComponent(R"({"type":"LineRenderer","positions":[)" +
                       [] {
                           // Called on the spot to spell out 2000 points; the comma goes before
                           // each point but the first, as JSON allows none at the end.
                           std::string p;
                           for (int i = 0; i < 2000; ++i) p += std::string(i ? "," : "") + "[0,0]";
                           return p;
                       }() +
                       "]}"),
         "/objects/0/components/0/positions", "points"},
        {"object name with a slash", "scenes/S.json", R"({"scene":"S","objects":[{"name":"Body/Arm"}]})",
         "/objects/0/name", "cannot contain"},
        // Content that multiplies or nests without end: refused with the file, before it costs memory or stack.
        {"children nested 100,000 deep", "scenes/S.json", nested(100000), "", "nested deeper"},
        {"children nested past the object limit", "scenes/S.json", nested(40),
         nestedPointer(ContentLimits::kMaxNesting), "nested more than"},
        {"pieces that each include the next twice", "scenes/S.json",
         R"({"scene":"S","include":["p0"],"objects":[]})", "/include", "more than 500 included pieces",
         [](const test::TempDir& d) {
             // Forty small files, but each doubles the count: p1 would be included twice, p2 four
             // times and p39 2^39 times. The total passes 500 already at p8 (1 + 2 + 4 + ... + 256
             // = 511). The last piece includes nothing, so this is growth and not a cycle.
             for (int i = 0; i < 40; ++i)
                 d.write("pieces/p" + std::to_string(i) + ".json",
                         i + 1 < 40 ? R"({"include":["p)" + std::to_string(i + 1) + R"(","p)" +
                                          std::to_string(i + 1) + R"("],"objects":[{"name":"X"}]})"
                                    : std::string(R"({"objects":[{"name":"X"}]})"));
         }},
        {"templates of four children each, 17 deep", "scenes/S.json",
         R"({"scene":"S","objects":[{"template":"t0"}]})", "/objects/0", "more than 10000 objects",
         [](const test::TempDir& d) {
             // Every level has four times the objects of the one above, so following them all
             // would give 4^17, about 17 billion, at the bottom. The total passes 10000 on the
             // eighth level (5461 objects up to the seventh, 21845 with the eighth).
             for (int i = 0; i < 17; ++i) {
                 // The last template holds plain objects, so the chain ends and the count is what
                 // gets refused, not a template containing itself.
                 const std::string child =
                     i + 1 < 17 ? R"({"template":"t)" + std::to_string(i + 1) + R"("})" : R"({"name":"L"})";
                 d.write("templates/t" + std::to_string(i) + ".json",
                         R"({"template":"t)" + std::to_string(i) + R"(","object":{"name":"T","children":[)" +
                             child + "," + child + "," + child + "," + child + "]}}");
             }
         }},
        {"a content file of many gigabytes", "scenes/Huge.json", "{}", "", "MB a content file may have",
         [](const test::TempDir& d) {
             // Stretches the two bytes already written to 5 GiB without writing the data; where
             // the file system supports sparse files this takes almost no disk space. The ull
             // matters: 5 << 30 does not fit a 32 bit int.
             std::filesystem::resize_file(d.file("scenes/Huge.json"), 5ull << 30);
         }},
        {"a scene that links out of the content folder", "scenes/Link.json", "", "",
         "outside the content folder",
         [](const test::TempDir& d) {
             // The loop has already written an empty file under this name, and create_symlink
             // fails if the name is taken, so it must go first. The same holds for the two link
             // cases below.
             std::filesystem::remove(d.file("scenes/Link.json"));
             std::filesystem::create_symlink("/etc/hostname", d.file("scenes/Link.json"));
         }},
        {"a template that links out of the content folder", "templates/Link.json", "", "",
         "outside the content folder",
         [](const test::TempDir& d) {
             std::filesystem::remove(d.file("templates/Link.json"));
             std::filesystem::create_symlink("/etc/hostname", d.file("templates/Link.json"));
         }},
        {"a sprite that links out of the content folder", "sprites/Link.json", "", "",
         "outside the content folder",
         [](const test::TempDir& d) {
             std::filesystem::remove(d.file("sprites/Link.json"));
             std::filesystem::create_symlink("/etc/hostname", d.file("sprites/Link.json"));
         }},
        // Budgets: what a file may cost to draw or play.
        {"a sound at 1 Hz", "sounds/slow.wav", "", "", "sample rate of 1 Hz",
         [](const test::TempDir& d) {
             // Puts a real sound file where the loop left an empty one, so that the sample rate is
             // there to be read.
             testclips::writeWav(d.file("sounds/slow.wav"), 1, 1, 1, 16, {0, 0, 1, 0});
         }},
        {"a picture of 20000 x 20000", "sprites/big.png", pngHeader(20000, 20000), "", "20000 x 20000"},
        {"a shape sprite of 300 large outlined circles", "sprites/circles.json", outlinedCircles(300, 2048),
         "/shapes", "pixel passes"},
        {"a shape sprite line of 100,000 points", "sprites/line.json", longLine(100000), "/shapes", "points"},
    };
    // Each case gets a folder of its own, so a problem caused by one can't satisfy another.
    for (auto& c : cases) {
        test::TempDir dir;
        dir.write(c.file, c.text);
        // Must come after the write above, because some cases resize, replace or remove the file
        // it made.
        if (c.more) c.more(dir);
        auto problems = checkContent(dir.path().string());
        bool found = false;
        // One problem has to match on all three counts at once; further problems are allowed,
        // since one mistake may lead to several reports.
        for (auto& p : problems)
            if (p.pointer == c.pointer && p.message.find(c.messagePart) != std::string::npos &&
                p.file.find(c.file) != std::string::npos)
                found = true;
        std::string all;
        for (auto& p : problems) all += p.toString() + "\n";
        // Lists everything that was reported, cut to 4000 characters because some of these inputs
        // are huge.
        EXPECT_TRUE(found) << c.what << ": got\n" << all.substr(0, 4000);
    }
}

// The scene enters the loop at a, which includes b, which includes a again. That checkContent
// returns at all shows the loop isn't followed, and the cycle must be the first problem listed.
TEST(ContentCheck, CycleOfIncludesIsReportedNotFollowed) {
    test::TempDir dir;
    dir.write("pieces/a.json", R"({"include": ["b"], "objects": [{"name": "FromA"}]})");
    dir.write("pieces/b.json", R"({"include": ["a"], "objects": [{"name": "FromB"}]})");
    dir.write("scenes/S.json", R"({"scene": "S", "include": ["a"], "objects": []})");
    auto problems = checkContent(dir.path().string());
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].message.find("cycle"), std::string::npos) << problems[0].toString();
}

// No scene uses this template, so the problem has to come from checking the template file by
// itself.
TEST(ContentCheck, TemplateThatContainsItselfIsRefused) {
    test::TempDir dir;
    dir.write("templates/Loop.json", R"({"template": "Loop", "object": {"name": "L", "children": [{"template": "Loop"}]}})");
    auto problems = checkContent(dir.path().string());
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].message.find("contains itself"), std::string::npos) << problems[0].toString();
}

// Runs on the content folder of the source tree rather than a temporary one. Any problem fails the
// test, and all of them are listed in the message, so a content change that breaks a rule shows
// its file here.
TEST(ContentCheck, TheGamesOwnContentIsClean) {
    registerGameComponents(TypeRegistry::global());
    auto problems = checkContent(TB_SOURCE_CONTENT_DIR);
    std::string all;
    for (auto& p : problems) all += p.toString() + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

}  // namespace

namespace {

// The template has its Camera off and its AudioSource on, and the scene reverses both. A value
// left over from the template would therefore fail in either direction. Keys that begin with a dot
// address components on the instance itself rather than on a child.
TEST(ContentOverrides, SetCanSwitchAComponentOnOrOff) {
    test::TestWorld tw;
    tw.write("templates/T.json", R"({"template": "T", "object": {"name": "T",
        "components": [{"type": "Camera", "enabled": false}, {"type": "AudioSource"}]}})");
    tw.write("scenes/S.json", R"({"scene": "S", "objects": [
        {"template": "T", "name": "On", "set": {".Camera.enabled": true, ".AudioSource.enabled": false}}]})");
    World& w = tw.start();
    // Checked before loading, so that a problem with the files shows up as such and not as a wrong
    // flag further down.
    ASSERT_TRUE(tw.problems.empty());
    ASSERT_TRUE(w.LoadSceneNow("S"));
    // The instance goes by the name the scene gives it, not by the template's own name T.
    Object* o = w.Find("On");
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->GetComponent("Camera")->enabled());
    EXPECT_FALSE(o->GetComponent("AudioSource")->enabled());
}

}  // namespace

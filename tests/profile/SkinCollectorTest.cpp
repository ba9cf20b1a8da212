/*
 * Checks the skin catalogue from three sides: looking up and wearing skins at run time, the
 * content check on faulty catalogues, and the catalogue the game ships. The run-time tests build a
 * catalogue as JSON, write it with small sprites into a temporary content folder, load a scene
 * from it and then ask the SkinCollector found there. The content-check test writes similar JSON
 * but runs no world on it. In both, files have to be written before they are loaded or checked.
 */
#include "profile/SkinCollector.h"

#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/ShapeSprite.h"
#include "engine/render/SpriteRenderer.h"
#include "profile/ProfileKeys.h"

#include "engine/runtime/ContentCheck.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

using namespace tb;
using nlohmann::json;

namespace {

// The smallest picture these tests need: one white square that fills the sprite's 2 by 2 area. The
// parts are told apart by sprite name, so they can share it.
const char* kTinySprite = R"({"size": [2, 2], "pixelsPerUnit": 1, "shapes": [
    {"type": "rect", "x": 0, "y": 0, "w": 2, "h": 2, "fill": "#ffffff"}]})";

// A catalogue of n skins whose sprites are "k/<part><i>" and whose bonuses are given; tweak edits
// the component's JSON before it is written.
json catalogue(int n, const std::vector<int>& bonuses = {}, const std::function<void(json&)>& tweak = {}) {
    json c = {{"type", "SkinCollector"}};
    // Creates the seven lists up front, so they are present as empty arrays even when n is 0.
    for (const char* list : {"skinPrice", "head", "body", "hand", "leg", "skinName", "hpBonus"}) c[list] = json::array();
    for (int i = 0; i < n; ++i) {
        std::string s = std::to_string(i);
        // Skin i costs i * 100, so skin 0 is free and skin 3 costs 300.
        c["skinPrice"].push_back(i * 100);
        c["head"].push_back("k/head" + s);
        c["body"].push_back("k/body" + s);
        c["hand"].push_back("k/hand" + s);
        c["leg"].push_back("k/leg" + s);
        c["skinName"].push_back("Skin " + s);
        // A bonus list shorter than n is padded with 0, so a test gives only the bonuses it cares
        // about.
        c["hpBonus"].push_back(i < static_cast<int>(bonuses.size()) ? bonuses[static_cast<size_t>(i)] : 0);
    }
    // Runs last, on complete lists of n entries, so a tweak can erase or overwrite by index.
    if (tweak) tweak(c);
    return c;
}

// Writes four part pictures for each of n skins, plus k/orig, which the fighter wears before it is
// dressed. n has to cover the catalogue's skins, or its sprite names point at no file.
void writeSprites(test::TestWorld& tw, int n) {
    for (int i = 0; i < n; ++i)
        for (const char* part : {"head", "body", "hand", "leg"})
            tw.write("sprites/k/" + std::string(part) + std::to_string(i) + ".json", kTinySprite);
    tw.write("sprites/k/orig.json", kTinySprite);
}

// A fighter as the game lays it out: root, body "_BodyMain", the parts HEAD, HAND and FOOT with a
// sprite on each child, and a part of another name that a skin must leave alone.
json fighter() {
    auto piece = [](const char* name) {
        return json{{"name", name}, {"components", json::array({{{"type", "SpriteRenderer"}, {"sprite", "k/orig"}}})}};
    };
    // The parts are siblings of _BodyMain, not its children, so dressing from the body has to
    // reach them through the root.
    return json{{"name", "F"},
                {"children", json::array({piece("_BodyMain"),
                                          {{"name", "HEAD"}, {"children", json::array({piece("a"), piece("b")})}},
                                          {{"name", "HAND"}, {"children", json::array({piece("L"), piece("R")})}},
                                          {{"name", "FOOT"}, {"children", json::array({piece("L"), piece("R")})}},
                                          {{"name", "TAIL"}, {"children", json::array({piece("t")})}}})}};
}

// One loaded scene with a catalogue and a fighter. cat points into the world held by tw, so it is
// valid only while this object lives.
struct CatalogueWorld {
    test::TestWorld tw;
    SkinCollector* cat = nullptr;

    explicit CatalogueWorld(const json& component, int sprites = 8) {
        // Sprites and scene are written before start, which reports content problems in
        // tw.problems.
        writeSprites(tw, sprites);
        json scene = {{"scene", "S"},
                      {"objects", json::array({{{"name", "_SkinCollector"}, {"components", json::array({component})}},
                                               fighter()})}};
        tw.write("scenes/S.json", scene.dump());
        tw.start();
        // The message is evaluated only when the check fails, so problems[0] is read only when the
        // list has an entry.
        EXPECT_TRUE(tw.problems.empty()) << tw.problems[0].toString();
        EXPECT_TRUE(tw.world->LoadSceneNow("S"));
        cat = SkinCollector::find(*tw.world);
        EXPECT_NE(cat, nullptr);
    }
    // The path has to name an object with a SpriteRenderer, as both lookups are used without a
    // null check.
    std::string sprite(const char* path) const {
        return tw.world->Find(path)->GetComponent<SpriteRenderer>()->sprite.name;
    }
};

// A profile edited by hand can hold any skin number; the fighter then wears skin 0 instead of
// reading past the lists. An index beyond a list that fell short counts as outside too.
TEST(SkinCollector, AnIndexOutsideTheCatalogueFallsBackToTheStartingSkin) {
    CatalogueWorld whole(catalogue(8));
    // Erasing index 5 twice removes two of the eight bonuses, because the entries behind it move
    // up. Six remain, so index 5 is the last one every list still has.
    CatalogueWorld shortBonus(catalogue(8, {}, [](json& c) { c["hpBonus"].erase(5); c["hpBonus"].erase(5); }));
    struct Case {
        SkinCollector* cat;
        int index;
        int used;
    };
    const Case cases[] = {
        {whole.cat, 0, 0},      {whole.cat, 3, 3},       {whole.cat, 7, 7},       {whole.cat, 8, 0},
        {whole.cat, -1, 0},     {whole.cat, 1000000, 0}, {shortBonus.cat, 5, 5},  {shortBonus.cat, 6, 0},
        {shortBonus.cat, 7, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.cat->clampIndex(c.index), c.used) << "skin " << c.index;
        // Holds for the short catalogue too: its count stays 8 although 6 and 7 cannot be worn, so
        // an index below count() still needs clampIndex.
        EXPECT_EQ(c.cat->count(), 8) << "the skin count is the length of head";
    }
}

TEST(SkinCollector, DressingPutsEachPartsSpriteOnEveryRendererUnderIt) {
    CatalogueWorld w(catalogue(8));
    struct Case {
        int requested;
        int worn;
    };
    // The same fighter is dressed again and again, so each change has to replace the sprites of
    // the one before: 7 over 2, then 0 over 7. dress returns the skin really worn, which differs
    // from the request for 8 and -3.
    for (const Case c : {Case{2, 2}, Case{7, 7}, Case{0, 0}, Case{8, 0}, Case{-3, 0}}) {
        EXPECT_EQ(w.cat->dress(*w.tw.world->Find("F/_BodyMain"), c.requested), c.worn);
        std::string k = std::to_string(c.worn);
        EXPECT_EQ(w.sprite("F/_BodyMain"), "k/body" + k) << c.requested;
        for (const char* path : {"F/HEAD/a", "F/HEAD/b"}) EXPECT_EQ(w.sprite(path), "k/head" + k) << path;
        for (const char* path : {"F/HAND/L", "F/HAND/R"}) EXPECT_EQ(w.sprite(path), "k/hand" + k) << path;
        for (const char* path : {"F/FOOT/L", "F/FOOT/R"}) EXPECT_EQ(w.sprite(path), "k/leg" + k) << path;
        EXPECT_EQ(w.sprite("F/TAIL/t"), "k/orig") << "parts of other names keep their looks";
    }
}

TEST(SkinCollector, OwnershipIsTheFlagEqualToOneUnderAKeyWithoutLeadingZeros) {
    const std::pair<int, const char*> keys[] = {{0, "s0"}, {7, "s7"}, {10, "s10"}, {15, "s15"}};
    for (auto [index, name] : keys) EXPECT_EQ(key::skinOwned(index).name(), name);

    struct Case {
        std::optional<int> stored;
        bool owned;
    };
    // Only exactly 1 means owned. Testing for nonzero would wrongly accept 2 and -1.
    const Case cases[] = {{std::nullopt, false}, {0, false}, {1, true}, {2, false}, {-1, false}};
    for (const Case& c : cases) {
        auto prefs = PrefStore::inMemory();
        if (c.stored) prefs->setInt("s3", *c.stored);
        prefs->setInt("s4", 1);   // a neighbour's flag says nothing about skin 3
        // -999 is just the label printed for a missing key.
        EXPECT_EQ(SkinCollector::owned(*prefs, 3), c.owned) << (c.stored ? *c.stored : -999);
    }
    auto prefs = PrefStore::inMemory();
    prefs->setString("s3", "1");
    EXPECT_FALSE(SkinCollector::owned(*prefs, 3)) << "a text is not the flag";
}

// Putting a skin on is what Controll.SetSkin does with the catalogue: health plus the bonus, the
// maximum reset to the new health, then the sprites. Each application counts its bonus once.
TEST(SkinCollector, HealthBonusIsCountedOncePerApplication) {
    CatalogueWorld w(catalogue(8, {0, 20, 5, 0, 7, 9, 11, 13}));
    struct Health {
        float hp, maxHp;
    };
    // Passes the raw skin number to both calls, so healthBonus has to fall back by itself just as
    // dress does: 99 gives skin 0's bonus.
    auto putOn = [&](Health& h, int skin) {
        h.hp += static_cast<float>(w.cat->healthBonus(skin));
        // Has to follow the addition, or the maximum would miss the bonus. It also drops a higher
        // old maximum: 80 of 100 with bonus 0 becomes 80 of 80.
        h.maxHp = h.hp;
        w.cat->dress(*w.tw.world->Find("F/_BodyMain"), skin);
    };
    struct Case {
        Health start;
        std::vector<int> skins;
        Health end;
    };
    // In the last row skin 2 adds 5 and skin 7 adds 13, so 50 becomes 55 and then 68. The old
    // maximum of 60 plays no part.
    const Case cases[] = {
        {{100, 100}, {1}, {120, 120}},
        {{100, 100}, {1, 1}, {140, 140}},       // a second application adds again, once
        {{80, 100}, {3}, {80, 80}},             // bonus 0 still resets the maximum to the health
        {{100, 100}, {99}, {100, 100}},         // outside the catalogue: skin 0, bonus 0
        {{50, 60}, {2, 7}, {68, 68}},
    };
    for (const Case& c : cases) {
        Health h = c.start;
        for (int s : c.skins) putOn(h, s);
        EXPECT_FLOAT_EQ(h.hp, c.end.hp);
        EXPECT_FLOAT_EQ(h.maxHp, c.end.maxHp);
    }
}

// Catalogue mistakes are easy to make (seven lists must stay in step), so the content check names
// each one with its file and JSON pointer, also inside an included piece.
TEST(SkinCollector, ContentCheckNamesEachCatalogueMistake) {
    test::TestWorld registered;   // the scene rule comes with the game's components
    struct Case {
        const char* what;
        json component;
        const char* objectName;
        bool inPiece;
        const char* pointer;   // empty: no problem expected
        const char* messagePart;
    };
    // The catalogue is the first component of the first object, in a scene as well as in a piece,
    // so one prefix serves both. Each row's pointer is appended to it.
    const std::string at = "/objects/0/components/0";
    // Pointers name the list, or the entry where a single value is wrong. Erasing index 7 leaves 7
    // bonuses against 8 skins, while six skins in step break only the minimum of 7. The misnamed
    // object has an empty pointer but a message part, so its problem is expected at the component
    // itself.
    const Case cases[] = {
        {"a good catalogue", catalogue(8), "_SkinCollector", false, "", ""},
        {"lists out of step", catalogue(8, {}, [](json& c) { c["hpBonus"].erase(7); }), "_SkinCollector", false,
         "/hpBonus", "7 entries"},
        {"too few skins for the bots", catalogue(6), "_SkinCollector", false, "/head", "at least 7"},
        {"a skin without a body", catalogue(8, {}, [](json& c) { c["body"][2] = ""; }), "_SkinCollector", false,
         "/body/2", "needs this sprite"},
        {"a negative price", catalogue(8, {}, [](json& c) { c["skinPrice"][1] = -5; }), "_SkinCollector", false,
         "/skinPrice/1", "negative"},
        {"a negative bonus", catalogue(8, {}, [](json& c) { c["hpBonus"][4] = -1; }), "_SkinCollector", false,
         "/hpBonus/4", "negative"},
        {"a catalogue nobody finds", catalogue(8), "Skins", false, "", "\"_SkinCollector\""},
        {"a mistake inside a piece", catalogue(8, {}, [](json& c) { c["leg"].erase(0); }), "_SkinCollector", true,
         "/leg", "entries"},
    };
    for (const Case& c : cases) {
        // A new folder for each row keeps the files of one mistake out of the next check.
        test::TempDir dir;
        // All eight skins get their pictures, so missing files add no problems to the one under
        // test.
        for (int i = 0; i < 8; ++i)
            for (const char* part : {"head", "body", "hand", "leg"})
                dir.write("sprites/k/" + std::string(part) + std::to_string(i) + ".json", kTinySprite);
        json object = {{"name", c.objectName}, {"components", json::array({c.component})}};
        if (c.inPiece) {
            // The include name "cat" stands for pieces/cat.json. The scene has no objects of its
            // own, so the mistake can come only from the piece.
            dir.write("pieces/cat.json", json{{"objects", json::array({object})}}.dump());
            dir.write("scenes/S.json", R"({"scene": "S", "include": ["cat"], "objects": []})");
        } else {
            dir.write("scenes/S.json", json{{"scene", "S"}, {"objects", json::array({object})}}.dump());
        }
        auto problems = checkContent(dir.path().string());
        std::string all;
        for (auto& p : problems) all += p.toString() + "\n";
        // Either part is enough to expect a problem; only a row with both empty has to pass
        // without one.
        bool expectProblem = std::string(c.pointer).size() > 0 || std::string(c.messagePart).size() > 0;
        if (!expectProblem) {
            EXPECT_TRUE(problems.empty()) << c.what << ":\n" << all;
            continue;
        }
        // Pointer, message and file have to match in the same problem. Further problems are
        // allowed, since one mistake may be reported in more than one way.
        bool found = false;
        for (auto& p : problems)
            if (p.pointer == at + c.pointer && p.message.find(c.messagePart) != std::string::npos &&
                p.file.find(c.inPiece ? "pieces/cat.json" : "scenes/S.json") != std::string::npos)
                found = true;
        EXPECT_TRUE(found) << c.what << ": got\n" << all;
    }
}

// Reads in binary mode so the bytes are copied unchanged. A file that cannot be opened gives an
// empty string, not an error.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The catalogue the game ships: every scene that includes it passes the content check, skin 0 is
// the free plain look, and every skin has a name and pictures of its own that draw.
TEST(SkinCollector, TheShippedCatalogueGivesEverySkinItsOwnLook) {
    namespace fs = std::filesystem;
    test::TestWorld tw;
    const fs::path real = TB_SOURCE_CONTENT_DIR;
    // Copies only the catalogue piece and the skin sprites, so the check below judges these files
    // without the rest of the game's content.
    tw.write("pieces/battle/skin_collector.json", readFile(real / "pieces/battle/skin_collector.json"));
    for (const auto& e : fs::directory_iterator(real / "sprites/skins"))
        tw.write("sprites/skins/" + e.path().filename().string(), readFile(e.path()));
    tw.write("scenes/S.json", R"({"scene": "S", "include": ["battle/skin_collector"], "objects": []})");

    auto problems = checkContent(tw.dir.path().string());
    // Stops here on a problem, before the world is started on the copied content.
    ASSERT_TRUE(problems.empty()) << problems[0].toString();
    tw.start();
    ASSERT_TRUE(tw.world->LoadSceneNow("S"));
    SkinCollector* cat = SkinCollector::find(*tw.world);
    ASSERT_NE(cat, nullptr);
    // Checked before the first entries are read below, together with the rule that the game ships
    // at least 12 skins.
    ASSERT_GE(cat->count(), 12);
    EXPECT_EQ(cat->skinPrice[0], 0);
    EXPECT_EQ(cat->hpBonus[0], 0);

    // A set keeps one copy of equal names, so it ends up smaller than the list when two skins
    // share one.
    std::set<std::string> names;
    for (auto& n : cat->skinName) {
        EXPECT_FALSE(n.empty());
        names.insert(n);
    }
    EXPECT_EQ(names.size(), cat->skinName.size()) << "two skins share a name";

    const std::pair<const char*, const std::vector<SpriteRef>*> parts[] = {
        {"head", &cat->head}, {"body", &cat->body}, {"hand", &cat->hand}, {"leg", &cat->leg}};
    for (auto [part, list] : parts) {
        // Starts afresh for each part: two heads may not look alike, but a head is never compared
        // with a hand.
        std::set<size_t> looks;   // a hash of each picture's pixels
        for (const SpriteRef& s : *list) {
            std::vector<ContentProblem> spriteProblems;
            // Sprite names are relative to the sprites folder and lack the extension. The picture
            // is parsed here from the source content, not from the copy.
            auto def = parseSpriteDef(json::parse(readFile(real / "sprites" / (s.name + ".json"))), spriteProblems,
                                      s.name);
            ASSERT_TRUE(def) << spriteProblems[0].toString();
            const Image img = rasterize(*def);
            // Hashing the drawn pixels, not the names or the JSON, also catches two differently
            // written files that draw the same picture.
            looks.insert(std::hash<std::string_view>{}(
                std::string_view(reinterpret_cast<const char*>(img.rgba.data()), img.rgba.size())));
        }
        EXPECT_EQ(looks.size(), list->size()) << "two skins draw the same " << part;
    }
}

}  // namespace

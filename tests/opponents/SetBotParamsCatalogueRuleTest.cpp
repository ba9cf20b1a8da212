/*
 * Checks the content rule that a bot set-up needs weapon and skin catalogues large enough for its
 * draws. setupProblems writes a small content folder to a temporary directory, runs the real
 * content check over it and keeps the messages of this one rule. The test then feeds it catalogue
 * sizes on both sides of the limit, for set-ups placed in a scene and on a template.
 */
#include "engine/runtime/ContentCheck.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameComponents.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tb::test {
namespace {

using json = nlohmann::json;

// A scene with a catalogue of `weapons` weapons and `skins` skins and one bot set-up, checked as the
// content check does; only the set-up rule's findings are kept.
std::vector<std::string> setupProblems(int weapons, int skins, const json& setup, bool onTemplate) {
    // Component types have to be registered before the check, since the content written below
    // names them as strings.
    registerGameComponents(TypeRegistry::global());
    TempDir dir;
    // Both start as arrays, so a catalogue of no weapons is written as two empty lists and not as
    // null. They grow together, one price for each weapon.
    json list = json::array(), prices = json::array();
    for (int i = 0; i < weapons; ++i) {
        dir.write("templates/w/W" + std::to_string(i) + ".json",
                  json{{"template", "w/W" + std::to_string(i)},
                       {"object", {{"name", "W"}, {"components", {{{"type", "WeaponMain"}}}}}}}
                      .dump());
        list.push_back({{"template", "w/W" + std::to_string(i)}});
        prices.push_back(1);
    }
    // Every skin's pictures are one real sprite: a list naming a missing one would not be read.
    dir.write("sprites/x.json", R"({"size": [2, 2], "pixelsPerUnit": 1, "shapes": [
        {"type": "rect", "x": 0, "y": 0, "w": 2, "h": 2, "fill": "#ffffff"}]})");
    json skin = {{"type", "SkinCollector"}};
    // Each skin adds one entry to all five lists, which keeps them equally long.
    for (int i = 0; i < skins; ++i)
        for (const char* key : {"head", "body", "hand", "leg", "skinName"}) skin[key].push_back("x");
    // The set-up under test sits on the body beside Controll and BOT, as it does on a fighter in a
    // battle.
    json body = {{"name", "_BodyMain"},
                 {"components", {{{"type", "Controll"}, {"bot", true}}, {{"type", "BOT"}}, setup}}};
    json bot = {{"name", "Bot"}, {"components", {{{"type", "Stats"}}}}, {"children", {body}}};
    json objects = {
        {{"name", "_WeaponCollector"},
         {"components", {{{"type", "WeaponCollector"}, {"Weapons", list}, {"weaponPrice", prices}}}}},
        {{"name", "_SkinCollector"}, {"components", {skin}}}};
    // On a template the bot is not placed in the scene at all; the link to it is the botPrefab of
    // a survivalRespawn. The rule has to follow that link to find the set-up.
    if (onTemplate) {
        dir.write("templates/Wave.json", json{{"template", "Wave"}, {"object", bot}}.dump());
        objects.push_back(
            {{"name", "Waves"},
             {"components", {{{"type", "survivalRespawn"}, {"botPrefab", {{"template", "Wave"}}}}}}});
    } else {
        objects.push_back(bot);
    }
    dir.write("scenes/Fight.json", json{{"scene", "Fight"}, {"objects", objects}}.dump());
    std::vector<std::string> found;
    // rfind with position 0 tests for a prefix, so problems reported by other rules do not count
    // here.
    for (const ContentProblem& p : checkContent(dir.path().string()))
        if (p.message.rfind("bot set-up:", 0) == 0) found.push_back(p.toString());
    return found;
}

TEST(SetBotParams, ContentRuleWantsCataloguesTheTablesCanDrawFrom) {
    const json arena = {{"type", "SetBotParams"}};
    const json arenaBare = {{"type", "SetBotParams"}, {"noweapon", true}};
    const json story = {{"type", "SetBotStoryMode"}};
    const json survival = {{"type", "SetBotSurvival"}};
    // Switched off, a set-up never runs (the plain bot fighter carries all three so).
    const json arenaOff = {{"type", "SetBotParams"}, {"enabled", false}};
    const json survivalOff = {{"type", "SetBotSurvival"}, {"enabled", false}};
    // The limit is 22 weapons and 7 skins: those sizes pass, while 21 or 6 gives a problem. With
    // noweapon set, the weapon count stops mattering but the skin count does not.
    const struct {
        const char* name;
        int weapons, skins;
        json setup;
        bool onTemplate;
        std::vector<std::string> mentions;  // one problem per entry, each naming this
    } cases[] = {
        {"large enough", 22, 7, arena, false, {}},
        {"one weapon short", 21, 7, arena, false, {"weapon"}},
        {"one skin short", 22, 6, arena, false, {"skin"}},
        {"both short, story", 5, 3, story, false, {"weapon", "skin"}},
        {"no weapons needed without weapons", 0, 7, arenaBare, false, {}},
        {"but the skins still are", 0, 6, arenaBare, false, {"skin"}},
        {"survival waves' template", 21, 7, survival, true, {"template \"Wave\""}},
        {"survival waves' template, large enough", 22, 7, survival, true, {}},
        {"switched off", 5, 3, arenaOff, false, {}},
        {"switched off on the waves' template", 5, 3, survivalOff, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> found = setupProblems(c.weapons, c.skins, c.setup, c.onTemplate);
        // Must stop the test on a mismatch, since the loop below uses the same index for both
        // lists. Order counts too: the weapon problem is expected before the skin problem.
        ASSERT_EQ(found.size(), c.mentions.size());
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_NE(found[i].find(c.mentions[i]), std::string::npos) << found[i];
    }
}

}  // namespace
}  // namespace tb::test

/*
 * Builds a small playable world for the result and reward tests. Helper functions assemble JSON
 * for the panels, screens, weapons and the battle scene; writeContent stores it in the test's
 * directory, and start loads the scene from there with the world's own preferences and random
 * source. Tests set preferences before start, then use the lookup helpers to reach the match, a
 * template copy or a panel. The names written here are also the ones the components and tests
 * search for, so both sides have to change together.
 */
#include "tests/results/RewardFixture.h"

#include "battle/MainConfig.h"
#include "engine/content/ContentDb.h"
#include "results/GetResources.h"
#include "results/victoryMainPrefab.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace tb::test {

namespace {

using json = nlohmann::json;

// Each name is used twice: as the field of the GetResources component and, with "t_" in front, as
// the name of the text object it points to.
const char* const kResources[] = {"gold",   "gem",  "fire", "star", "sun",    "lightning", "water",
                                  "scroll", "wood", "rock", "iron", "powder", "lava",      "diamond"};

// The dash and the grey are starting values that tests compare against to see whether a row was
// paid. The additional braces make the components an array with one object in it.
json textObject(const std::string& name) {
    return {{"name", name}, {"components", {{{"type", "TextMesh"}, {"text", "-"}, {"color", "#808080"}}}}};
}

// Shared by the panel's two buttons and the one inside the weapon offer.
json button(const std::string& name) {
    return {{"name", name},
            {"tag", "Button"},
            {"layer", "UI"},
            {"components", {{{"type", "BoxCollider2D"}, {"size", {1, 1}}}}}};
}

// A panel with its fourteen texts (named "t_<resource>") inside "contain", and both buttons.
json panelObject(const std::string& name, bool showReward) {
    json component = {{"type", "GetResources"},
                      {"ShowReward", showReward},
                      {"buttonOk", "b_ok"},
                      {"buttonReward", "b_reward"}};
    json texts = json::array();
    for (const char* r : kResources) {
        // Links the component's field to the text of the same resource, for example "lava" to
        // "t_lava".
        component[r] = std::string("t_") + r;
        texts.push_back(textObject(std::string("t_") + r));
    }
    texts.push_back(button("b_ok"));
    texts.push_back(button("b_reward"));
    // The backdrop starts with alpha 0, which the reveal test relies on before the fade begins.
    // Texts and buttons all sit under "contain", so they are shown or hidden together.
    return {{"name", name},
            {"components", {component}},
            {"children",
             {{{"name", "bg"}, {"components", {{{"type", "SpriteRenderer"}, {"color", {1, 1, 1, 0}}}}}},
              {{"name", "contain"}, {"children", texts}}}}};
}

// Victory and defeat use the same component and layout and differ only in the name and the defeat
// flag. The paths are relative to the root object. The component must stay first in its list,
// since the content check's tests edit it by index 0.
json resultScreen(const std::string& name, bool defeat) {
    return {{"template", name},
            {"object",
             {{"name", name},
              {"components",
               {{{"type", "victoryMainPrefab"},
                 {"resurces", "GetResourcesPlayMode"},
                 {"resurcesBg", "GetResourcesPlayMode/bg"},
                 {"resurcesContain", "GetResourcesPlayMode/contain"},
                 {"textVictory", "title"},
                 {"defeat", defeat}}}},
              {"children", {{{"name", "title"}}, panelObject("GetResourcesPlayMode", true)}}}}};
}

// Names are built with += : "W" + std::to_string(i) trips a false overflow warning in this compiler.
std::string weaponName(int i) {
    std::string name = "W";
    name += std::to_string(i);
    return name;
}

// The index is repeated in the sprite's name, so a test can tell from the picture which catalogue
// entry was given.
json weaponTemplate(int i) {
    std::string name = weaponName(i);
    return {{"template", name},
            {"object",
             {{"name", name},
              {"children",
               {{{"name", "weap2"},
                 {"components", {{{"type", "SpriteRenderer"}, {"sprite", "t/w" + std::to_string(i)}}}}}}}}}};
}

json scene(const RewardOptions& o) {
    using Dialog = RewardOptions::Dialog;
    json weapons = json::array();
    // The position in this list is the catalogue entry, so W0 to W30 must be added in order. The
    // count has to match the templates that writeContent writes.
    for (int i = 0; i < 31; ++i) weapons.push_back({{"template", weaponName(i)}});
    json objects = json::array();
    objects.push_back({{"name", "Main Camera"},
                       {"position", {0, 0, -10}},
                       {"components", {{{"type", "Camera"}, {"orthographicSize", 7}}}}});
    objects.push_back({{"name", "HERO"}, {"children", {{{"name", "_BodyMain"}}}}});
    objects.push_back({{"name", "_WeaponCollector"},
                       {"components", {{{"type", "WeaponCollector"}, {"Weapons", weapons}}}}});
    objects.push_back({{"name", "ButtonPause"}});
    if (o.menu) objects.push_back({{"name", "Menu"}});
    // By default the match refers to the Win template directly; only the weapon dialog changes
    // this value below.
    json victory = json{{"template", "Win"}};
    if (o.dialog == Dialog::Weapon) {
        objects.push_back({{"name", "Dialog"},
                           {"active", false},
                           {"components",
                            {{{"type", "NewWeaponBonus"},
                              {"ChestOpen", "WeaponChest"},
                              {"endLevelPref", "Win"},
                              {"chestType", o.chestType}}}}});
        victory = "Dialog";
    } else if (o.dialog == Dialog::Scroll) {
        // Left active, unlike the weapon dialog, because it has to run in the first frame to
        // compare the level. The match still names Win, and the dialog puts itself there when a
        // bonus is due.
        objects.push_back({{"name", "Dialog"},
                           {"components",
                            {{{"type", "NewWeaponBonusScroll"},
                              {"ChestOpen", "ScrollChest"},
                              {"endLevelPref", "Win"},
                              {"ActiveOnStart", o.activeOnStart}}}}});
    }
    if (o.weaponOffer)
        objects.push_back({{"name", "weaponOffer"},
                           {"position", {0, 999}},
                           {"components", {{{"type", "rewardWeaponInGame"}}}},
                           {"children", {{{"name", "frame"}, {"children", {button("b_notNeed")}}}}}});
    // The mode flags are written independently of each other, so a test that wants arena or
    // survival must switch story off itself.
    objects.push_back({{"name", "_MainConfig"},
                       {"components",
                        {{{"type", "MainConfig"},
                          {"StoryMode", o.story},
                          {"multiplayerMode", o.arena},
                          {"survival", o.survival},
                          {"players", {"HERO/_BodyMain"}},
                          {"deathForWin", 99},
                          {"victoryMainPrefab", victory},
                          {"defeatMainPrefab", "Lose"}}}}});
    return {{"scene", "Fight"}, {"objects", objects}};
}

}  // namespace

// Every world gets its own in-memory preferences, so no test sees counters left by another. The
// seed fixes the random source, so a failing draw can be repeated.
RewardWorld::RewardWorld(uint64_t seed) : prefs_(PrefStore::inMemory()), random_(seed) {}

World& RewardWorld::start(const RewardOptions& options) {
    writeContent(options);
    // The scene receives plain pointers to the preferences and the random source, which stay owned
    // by this object and so have to live as long as the scene uses them.
    return tw.startScene("Fight", prefs_.get(), &random_);
}

// Writes every file the scene refers to, whichever options are chosen. It can be called without
// start, to check or edit the content on disk.
void RewardWorld::writeContent(const RewardOptions& options) {
    // Four pixels at 4 pixels per unit make a sprite one unit wide.
    const std::string square =
        R"({"size": [4, 4], "pixelsPerUnit": 4, "shapes": [{"type": "rect", "x": 0, "y": 0, "w": 4, "h": 4, "fill": "#fff"}]})";
    for (int i = 0; i < 31; ++i) {
        tw.write("sprites/t/w" + std::to_string(i) + ".json", square);
        tw.write("templates/W" + std::to_string(i) + ".json", weaponTemplate(i).dump());
    }
    tw.write("templates/Win.json", resultScreen("Win", false).dump());
    tw.write("templates/Lose.json", resultScreen("Lose", true).dump());
    // The chest has its own panel, without the reward button and under another name than the one
    // on the result screens.
    json chest = {{"template", "WeaponChest"},
                  {"object",
                   {{"name", "WeaponChest"},
                    {"components",
                     {{{"type", "ChestAnimOpen"},
                       {"ChestAnim", "chest"},
                       {"GetResorces", "GetResources"},
                       {"GetWeapon", "weapon"}}}},
                    {"children",
                     {{{"name", "chest"}},
                      {{"name", "weapon"}, {"components", {{{"type", "SpriteRenderer"}}}}},
                      panelObject("GetResources", false)}}}}};
    tw.write("templates/WeaponChest.json", chest.dump());
    json scroll = {{"template", "ScrollChest"},
                   {"object",
                    {{"name", "ScrollChest"},
                     {"components",
                      {{{"type", "ChestAnimScrollInGame"}, {"ChestAnim", "chest"}, {"GetWeapon", "scroll"}}}},
                     {"children", {{{"name", "chest"}}, {{"name", "scroll"}}}}}}};
    tw.write("templates/ScrollChest.json", scroll.dump());
    tw.write("scenes/Fight.json", scene(options).dump(1));
}

void RewardWorld::reload() {
    world().ReloadScene();
    frames(1);  // the new scene replaces the old one at the end of this frame
    frames(1);  // and starts in this one
}

// Throws when nothing is found, so callers get a reference they need not check and the failure
// names the path.
Object& RewardWorld::find(const std::string& path) {
    Object* o = world().FindAny(path);
    if (!o) throw std::runtime_error("no object \"" + path + "\"");
    return *o;
}

// Searches on every call rather than keeping a reference, which a reload would leave pointing at
// the old scene.
MainConfig& RewardWorld::match() { return *find("_MainConfig").GetComponent<MainConfig>(); }

Object& RewardWorld::instantiate(const std::string& templ) {
    TemplateRef ref{templ, tw.content->findTemplate(templ)};
    if (!ref) throw std::runtime_error("no template \"" + templ + "\"");
    // The quaternion takes its real part first, so these values mean no rotation.
    return world().Instantiate(ref, {0, 0, 0}, glm::quat(1, 0, 0, 0));
}

// Each call adds another copy of the Win screen to the world and returns that copy's panel. A test
// that needs the same panel twice must keep the reference.
GetResources& RewardWorld::panel() {
    Object& screen = instantiate("Win");
    return *screen.GetComponent<victoryMainPrefab>()->resurces->GetComponent<GetResources>();
}

}  // namespace tb::test

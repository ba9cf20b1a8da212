/*
 * Builds the small world the menu tests run in: it writes scenes, templates, a sprite and settings
 * into the test's content folder, loads them, hands the world its services and opens the scene
 * "Menu". The JSON helpers put that scene together, and a receiver component in it notes incoming
 * messages in one shared log. A test fills the profile first, then calls start(), then runs frames
 * or taps, since start() is what creates the world that the other calls work on.
 */
#include "tests/menu/MenuFixture.h"

#include "engine/core/Fields.h"
#include "engine/render/Camera.h"
#include "menu/Menu.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace tb::test {

namespace {

using json = nlohmann::json;

// Stands in for the screens of later work: it answers every message the menu sends by name.
class MenuTestReceiver : public Component {
public:
    // Messages are sent by method name, so a handler has to be listed here under the exact name
    // the menu uses; adding the member function alone would not make it reachable.
    static void Describe(TypeBuilder<MenuTestReceiver>& t) {
        t.method("SetSelected", &MenuTestReceiver::SetSelected)
            .method("SetUpgradePanel", &MenuTestReceiver::SetUpgradePanel)
            .method("RandomSkill", &MenuTestReceiver::RandomSkill)
            .method("UpdateSkillsInfo", &MenuTestReceiver::UpdateSkillsInfo)
            .method("ButtonPress", &MenuTestReceiver::ButtonPress);
    }
    // The log is static because the scene loader creates receivers and gives them no link to a
    // MenuWorld. An empty argument is logged as "SetSelected:", with the colon kept.
    void SetSelected(std::string s) { MenuWorld::received().push_back("SetSelected:" + s); }
    void SetUpgradePanel(std::string s) { MenuWorld::received().push_back("SetUpgradePanel:" + s); }
    void RandomSkill() { MenuWorld::received().push_back("RandomSkill"); }
    void UpdateSkillsInfo() { MenuWorld::received().push_back("UpdateSkillsInfo"); }
    void ButtonPress() { MenuWorld::received().push_back("ButtonPress:" + gameObject().name()); }
};

// The order fixes where each button stands, and tests depend on it: b_equip is entry 22, so it
// gets column 0 of row 2 and x = -7.5, a number MenuTest.cpp expects. Add new names at the end.
const char* kButtons[] = {
    "b_arrowRight", "b_arrowLeft",   "b_spin",      "b_spinMenu",    "b_achievements", "b_achi",
    "b_freeSpin",   "b_info",        "b_sound",     "b_shop",        "b_story",        "b_online",
    "b_items",      "b_shopRew",     "b_play",      "b_rateIt",      "b_notNow",       "b_insta",
    "b_playMultiplayer", "b_additem", "b_delete",   "b_shopItem",    "b_equip",        "b_upgrade",
    "b_weapons",    "b_character",   "b_craft",     "b_skin",        "b_offerDay",     "b_chests",
    "b_resources",  "b_other",       "b_skillLevelUp", "b_1v1",      "b_5players",     "b_5noweapon",
    "b_receive2dailyRew"};

json button(const std::string& name, float x, float y) {
    return {{"name", name}, {"tag", "Button"}, {"layer", "UI"}, {"position", {x, y}},
            {"components", {{{"type", "BoxCollider2D"}, {"size", {1.2, 0.9}}}, {{"type", "SpriteRenderer"}}}}};
}

// Keys in extra are merged over the base, so a "name" in extra would win.
json named(const std::string& name, json extra = json::object()) {
    json o = {{"name", name}};
    o.update(extra);
    return o;
}

// json::array states the outer type, which the library would otherwise guess from the shape of the
// braces.
json receiver() { return json::array({{{"type", "MenuTestReceiver"}}}); }

// The catalogue: entry i is "catalogue/W<i>", damage 10 + i, critical chance 5, disarm 3, stun 1,
// life steal 2, fire 4, mass 0.6 and drag 0.003, with the picture every entry has. Scene objects
// under an inactive root, so a fixture writes no file per weapon.
json weaponObject(int i) {
    std::string name = "W";
    name += std::to_string(i);  // not "W" + ..., on which g++ 12 warns falsely
    json picture = {{"name", "weap2"}, {"components", {{{"type", "SpriteRenderer"}, {"sprite", "t/blade"}}}}};
    return {{"name", name},
            {"components",
             {{{"type", "WeaponMain"},
               {"weaponName", name},
               {"damage", 10 + i},
               {"chanceCrit", 5},
               {"chanceDisarm", 3},
               {"stunCoeficient", 1},
               {"lifeSteal", 2},
               {"fireDamage", 4}},
              {{"type", "Rigidbody2D"}, {"mass", 0.6}, {"linearDrag", 0.003}}}},
            {"children", {picture}}};
}

json scene(bool catalogue) {
    // Every button sits on the menu object, so it stays in view whichever screen is shown.
    json children = json::array();
    // The camera is a child of the menu object as well, so it moves along when the menu shifts to
    // another screen, and taps still land on the buttons.
    children.push_back({{"name", "Main Camera"}, {"position", {0, 0, -10}},
                        {"components", {{{"type", "Camera"}, {"orthographicSize", 5}}}}});
    int i = 0;
    for (const char* name : kButtons) {
        // Eleven to a row, with i / 11 as whole-number division. b_play is entry 14: column 3 and
        // row 1, so x = -7.5 + 4.5 = -3 and y = 4 - 1.2 = 2.8. The steps of 1.5 and 1.2 exceed the
        // collider's 1.2 by 0.9, so neighbours do not overlap.
        float x = -7.5f + 1.5f * static_cast<float>(i % 11), y = 4 - 1.2f * static_cast<float>(i / 11);
        children.push_back(button(name, x, y));
        ++i;
    }
    // These buttons have parents of their own, and their 0, 0 is relative to them. The parents
    // stand at y = -3, below the last grid row at 0.4.
    children.push_back(named("outer", {{"position", {-6, -3}},
                                       {"children", {named("inner", {{"children", {button("b_destroyParent", 0, 0)}}})}}}));
    children.push_back(named("holder2", {{"position", {-3, -3}}, {"children", {button("b_destroyParent2", 0, 0)}}}));
    children.push_back(named("weaponOffer", {{"position", {0, -3}}, {"children", {button("b_buyWeap", 0, 0)}}}));
    children.push_back(button("b_unknown", 3, -3));
    children.push_back({{"name", "tile7"}, {"tag", "Item"}, {"layer", "UI"}, {"position", {6, -3}},
                        {"components", {{{"type", "BoxCollider2D"}, {"size", {1, 1}}}}}});
    json objects = json::array();
    objects.push_back({{"name", "Menu"},
                       {"components",
                        {{{"type", "Menu"}, {"upgradeWeaponPanel", "Upgrade"}, {"itemPrefab", "Tile"}}, {{"type", "AudioSource"}}}},
                       {"children", children}});
    if (catalogue) {
        json weapons = json::array(), prices = json::array(), entries = json::array();
        // The three lists run in step by index: entry 10 is W10 with damage 20, listed as
        // "catalogue/W10" at price 11.
        for (int i = 0; i < MenuWorld::kCatalogue; ++i) {
            entries.push_back(weaponObject(i));
            weapons.push_back("catalogue/W" + std::to_string(i));
            prices.push_back(i + 1);
        }
        objects.push_back({{"name", "catalogue"}, {"active", false}, {"children", entries}});
        objects.push_back({{"name", "_WeaponCollector"},
                           {"components", {{{"type", "WeaponCollector"}, {"Weapons", weapons}, {"weaponPrice", prices}}}}});
    }
    for (const char* n : {"bg_buttonMain", "pickItem", "weapSelect", "multiplayerSelect", "itemButtonSelect",
                          "shopButtonSelect", "storyView", "ItemMenus", "ShopMenu", "0.weapon", "tutorial_Hand",
                          "WeekReward", "RateItPanel", "Notifications", "400.Ruletka", "s_skillUpgrade",
                          "DailyReward(Clone)"})
        objects.push_back(named(n));
    // Out of the camera's view, so its tiles are never in the way of a tap on a button.
    objects.push_back(named("itemsView", {{"position", {40, 0}}, {"children", {named("empty"), named("3"), named("4")}}}));
    json details = json::array();
    for (const char* t : {"t_weapName", "t_weaponLevel", "t_dmg", "t_crit", "t_stun", "t_disarm", "t_fly", "t_weight",
                          "t_fireDmg", "t_lifeSteal"})
        details.push_back(named(t, {{"components", {{{"type", "TextMesh"}}}}}));
    objects.push_back(named("itemsCharacteristics", {{"components", {{{"type", "MenuTestReceiver"}}, {{"type", "itemSelected"}}}},
                                                     {"children", details}}));
    objects.push_back(named("helpLegend"));
    objects.push_back(named("100.Character", {{"components", receiver()}}));
    objects.push_back(named("markers", {{"children", {named("redMarkerItems"), named("redMarkerAchi")}}}));
    for (const char* t : {"t_gold", "t_gem", "t_rankPlace", "t_wins", "t_lose", "t_survDeath", "t_numChapter"})
        objects.push_back(named(t, {{"components", {{{"type", "TextMesh"}}}}}));
    // The first field holds the player's name, the second takes the codes.
    objects.push_back(named("InputField", {{"components", {{{"type", "UiInputField"}}}}}));
    objects.push_back(named("InputField2", {{"components", {{{"type", "UiInputField"}}}}}));
    return {{"scene", "Menu"}, {"objects", objects}};
}

}  // namespace

std::string MenuOptions::defaultCodes() {
    // The same codes that the shipped-settings test in MenuCodesTest.cpp expects, so change them
    // together.
    return R"({"codes": {"rankJump": "rankjump7", "weaponGift": "gildbonusgo42", "resourceGift": "warmcap61",
               "maxResources": "31842693", "videoRecording": "camtrailmod"}, "videoScene": "ShowFight"})";
}

// One log for the whole process, created on first use; two MenuWorld objects alive at once would
// share it.
std::vector<std::string>& MenuWorld::received() {
    static std::vector<std::string> log;
    return log;
}

MenuWorld::MenuWorld(uint64_t seed) : prefs_(PrefStore::inMemory()), random_(seed) {
    // The type registry outlives each MenuWorld, so the receiver is registered only by the first
    // one.
    if (!TypeRegistry::global().find("MenuTestReceiver"))
        TypeRegistry::global().add<MenuTestReceiver>("MenuTestReceiver");
    clock_.setFixed({2026, 12, 22, 10, 30, 15});
}

// The order matters: files are written before the content is loaded, and the services are set
// before the menu scene opens, because its creation callbacks already run inside LoadSceneNow. A
// broken fixture throws here instead of failing later in some unrelated check.
World& MenuWorld::start(const MenuOptions& options) {
    received().clear();
    std::vector<std::string> scenes = {"TrainingRoom", "ShowFight", "Elsewhere"};
    for (int n = 1; n <= 24; ++n) scenes.push_back(std::to_string(n));
    // Five numbers by four suffixes give 20 scenes, such as "3Survival" or "5multiplayer5nw".
    for (int n = 1; n <= 5; ++n)
        for (const char* suffix : {"Survival", "multiplayer1v1", "multiplayer5", "multiplayer5nw"})
            scenes.push_back(std::to_string(n) + suffix);
    for (const std::string& s : scenes)
        tw.write("scenes/" + s + ".json", json{{"scene", s}, {"objects", json::array()}}.dump());
    tw.write("sprites/t/blade.json",
             R"({"size": [4, 8], "pixelsPerUnit": 4, "shapes": [{"type": "rect", "x": 0, "y": 0, "w": 4, "h": 8, "fill": "#ccc"}]})");
    tw.write("templates/Tile.json",
             R"({"template": "Tile", "object": {"name": "tile", "tag": "Item", "components": [{"type": "BoxCollider2D"},
                 {"type": "SpriteRenderer"}], "children": [{"name": "tint", "components": [{"type": "SpriteRenderer"}]}]}})");
    tw.write("templates/Upgrade.json",
             R"({"template": "Upgrade", "object": {"name": "Upgrade", "components": [{"type": "MenuTestReceiver"}]}})");
    if (!options.codes.empty()) tw.write("settings/codes.json", options.codes);
    tw.write("scenes/Menu.json", scene(options.catalogue).dump(1));
    World& w = tw.start();
    // A broken codes file is what some tests are about; anything else is a broken fixture.
    for (const ContentProblem& p : tw.problems)
        if (p.file.find("codes.json") == std::string::npos) throw std::runtime_error(p.toString());
    audio_ = std::make_unique<AudioSystem>(audioDevice_, tw.content.get());
    // The world gets plain pointers; this object keeps ownership of the services.
    w.services().prefs = prefs_.get();
    w.services().random = &random_;
    w.services().clock = &clock_;
    w.services().audio = audio_.get();
    w.time().timeScale = 1;
    if (!w.LoadSceneNow("Menu")) throw std::runtime_error("the fixture scene did not load");
    return w;
}

// Looked up anew on each call, since loading a scene replaces the menu; it throws while no object
// "Menu" exists.
Menu& MenuWorld::menu() { return *find("Menu").GetComponent<Menu>(); }

Object& MenuWorld::find(const std::string& path) {
    Object* o = world().FindAny(path);
    if (!o) throw std::runtime_error("no object \"" + path + "\"");
    return *o;
}

void MenuWorld::tap(const std::string& path) {
    Camera* cam = Camera::main();
    if (!cam) throw std::runtime_error("no camera to tap through");
    // Worked out once, before the press, so the finger lifts where it went down even if the object
    // moves or is destroyed in between. A tap takes two frames, about 0.033 s, which tests with
    // timers have to count.
    glm::vec2 at = cam->worldToScreen(find(path).position());
    input().pointerDown(at);
    frames(1);
    input().pointerUp(at);
    frames(1);
}

void MenuWorld::visit(const std::string& scene) {
    // LoadScene only asks for the change; the frame below carries it out.
    if (!world().LoadScene(scene)) throw std::runtime_error("no scene \"" + scene + "\"");
    frames(1);
}

void MenuWorld::returning(const ReturningPlayer& player) {
    PrefStore& p = prefs();
    // Without this flag the menu would take the profile for a new one and write its starting
    // values.
    p.setInt("firstStart", 1);
    p.setString("StoryLevel", player.level);
    p.setString("items", player.items);
    p.setInt("lastItem", player.lastItem);
    p.setString("weapon", player.weapon);
    p.setInt("gold", player.gold);
    p.setInt("gem", player.gem);
}

}  // namespace tb::test

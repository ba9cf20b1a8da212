/*
 * Builds a small battle as JSON, writes it with its sprites and templates into a temporary content
 * folder, and loads it as the scene "Fight". The helpers at the top each return a piece of that
 * JSON, and scene() assembles them according to BattleOptions. BattleWorld::start() has to run
 * before the accessors, since they look objects up in the loaded world. The profile and the random
 * generator belong to BattleWorld and are handed to the world as pointers.
 */
#include "tests/battle/BattleFixture.h"

#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "engine/core/Fields.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace tb::test {

namespace {

using json = nlohmann::json;

json sprite(const std::string& name) { return {{"type", "SpriteRenderer"}, {"sprite", name}}; }

// A body part without a sprite of its own: the pictures hang on children named pic0, pic1 and so
// on, so code that changes a part's look has to reach all of its children.
json part(const std::string& name, float x, float y, int pictures, const std::string& picture) {
    // An explicit array, so that a count of zero would give an empty list and not null.
    json children = json::array();
    for (int i = 0; i < pictures; ++i)
        children.push_back({{"name", "pic" + std::to_string(i)}, {"components", {sprite(picture)}}});
    return {{"name", name}, {"position", {x, y}}, {"children", children}};
}

// The root carries Stats while the physics body and Controll sit on its child "_BodyMain", which
// is why control() and stats() look in different places. HAND and FOOT each occur twice under the
// same name, with one picture on one side and two on the other, so a lookup that stops at the
// first match misses a limb. "Other" wears the head picture under a name that is not a body
// part's.
json fighter(const std::string& name, float x, float y, bool bot, const BattleOptions& o) {
    json body = {
        {"name", "_BodyMain"},
        {"components",
         {{{"type", "Rigidbody2D"}, {"mass", 0.5}, {"linearDrag", 0}, {"angularDrag", 0}},
          {{"type", "BoxCollider2D"}, {"size", {0.8, 1.3}}},
          sprite("t/body"),
          {{"type", "Controll"}, {"limitVelocity", o.limitVelocity}, {"speed", o.speed}, {"bot", bot}}}},
        {"children", {{{"name", "bashEffect"}, {"active", false}}}}};
    return {{"name", name},
            {"position", {x, y}},
            {"components", {{{"type", "Stats"}, {"hp", 100}}}},
            {"children",
             {body, part("HEAD", 0, 1, 1, "t/head"), part("HAND", -0.6, 0, 2, "t/hand"),
              part("HAND", 0.6, 0, 1, "t/hand"), part("FOOT", -0.2, -1, 1, "t/leg"),
              part("FOOT", 0.2, -1, 2, "t/leg"), part("Other", 0, 2, 1, "t/head")}}};
}

json button(const std::string& name, float x, float y) {
    return {{"name", name},
            {"tag", "Button"},
            {"layer", "UI"},
            {"position", {x, y}},
            {"components", {{{"type", "BoxCollider2D"}, {"size", {1.2, 1}}}}}};
}

// A button two levels under its offer panel, as the offers are built.
json offer(const std::string& name, const std::string& buttonName, float x, float y) {
    // The frame in between means that the panel is the button's grandparent, not its parent.
    json frame = {{"name", "frame"}, {"children", {button(buttonName, 0, 0)}}};
    return {{"name", name}, {"position", {x, y}}, {"children", {frame}}};
}

json scene(const BattleOptions& o) {
    // Paths to the fighters' bodies, the hero's first. The loop below adds one for each enemy, so
    // the match's list always agrees with the fighters in the scene.
    json players = json::array({"HERO/_BodyMain"});
    json objects = json::array();
    objects.push_back({{"name", "Main Camera"},
                       {"position", {0, 0, -10}},
                       {"components", {{{"type", "Camera"}, {"orthographicSize", 5}}}}});
    objects.push_back(
        {{"name", "Settings"}, {"components", {{{"type", "Physics2DSettings"}, {"gravity", {0, 0}}}}}});
    objects.push_back(fighter("HERO", -4, 0, false, o));
    for (int i = 0; i < o.enemies; ++i) {
        std::string name = "Enemy" + std::to_string(i + 1);
        // Enemies stand three units apart, starting at x = 2: with two of them, Enemy1 is at 2 and
        // Enemy2 at 5.
        objects.push_back(fighter(name, 2.f + 3.f * static_cast<float>(i), -2, true, o));
        players.push_back(name + "/_BodyMain");
    }
    // The two end screens are referred to in different forms, an object with a "template" key and
    // a bare name, while "tempWin" names an object already in the scene, the inactive
    // "heldScreen".
    objects.push_back({{"name", "_MainConfig"},
                       {"components",
                        {{{"type", "MainConfig"},
                          {"StoryMode", o.story},
                          {"multiplayerMode", o.arena},
                          {"survival", o.survival},
                          {"players", players},
                          {"deathForWin", o.deathForWin},
                          {"victoryMainPrefab", {{"template", "Win"}}},
                          {"defeatMainPrefab", "Lose"},
                          {"tempWin", "heldScreen"}}}}});
    json releaseButton = {
        {"name", "releaseButton"},
        {"children", {{{"name", "ButtonReleaseWeap"}, {"components", {{{"type", "UiButton"}}}}}}}};
    objects.push_back(
        {{"name", "Canvas"},
         {"children", {{{"name", "Joystick"}, {"components", {{{"type", "Joystick"}}}}}, releaseButton}}});
    // Parked far above the camera, which shows y from -5 to 5, so its buttons cannot be tapped
    // until the menu is moved into view.
    objects.push_back(
        {{"name", "pauseMenu"},
         {"position", {0, 999, 0}},
         {"children", {button("b_play", 0, 2), button("b_restart", 0, 0), button("b_exit", 0, -2)}}});
    objects.push_back(offer("offerA", "b_notNeed", -6, 3.5));
    objects.push_back(offer("offerB", "b_receiveWeapon", -3, 3.5));
    objects.push_back(offer("offerC", "b_notNeedRevive", 0, 3.5));
    // Placed directly in the scene, but under the "(Clone)" name that an instantiated template
    // carries.
    objects.push_back({{"name", "ChestOpenInGame(Clone)"},
                       {"position", {4.5, 3.5}},
                       {"children", {button("b_equip", -1.2, 0), button("b_destroyParent", 1.2, 0)}}});
    objects.push_back({{"name", "ChestOpenScrollInGame(Clone)"},
                       {"position", {-6, -3.5}},
                       {"children", {button("b_destroyParent2", 0, 0)}}});
    objects.push_back(button("b_receive2", -3, -3.5));
    objects.push_back(button("b_nextLevel", 0, -3.5));
    objects.push_back(button("b_receiveRevive", 3, -3.5));
    objects.push_back({{"name", "reviveHero"}, {"position", {6, -3.5}}});
    objects.push_back({{"name", "heldScreen"}, {"active", false}});
    objects.push_back({{"name", "GetResourcesPlayMode"}});
    objects.push_back({{"name", "t_death"}, {"components", {{{"type", "TextMesh"}}}}});
    // The lists run in parallel: entry i of each describes skin i. Skin 2, for instance, costs
    // 200, adds 20 health and uses the pictures ending in 2, which start() writes.
    if (o.skinCatalogue) {
        objects.push_back({{"name", "_SkinCollector"},
                           {"components",
                            {{{"type", "SkinCollector"},
                              {"skinPrice", {0, 100, 200}},
                              {"head", {"t/head", "t/head1", "t/head2"}},
                              {"body", {"t/body", "t/body1", "t/body2"}},
                              {"hand", {"t/hand", "t/hand1", "t/hand2"}},
                              {"leg", {"t/leg", "t/leg1", "t/leg2"}},
                              {"skinName", {"plain", "one", "two"}},
                              {"hpBonus", {0, 10, 20}}}}}});
    }
    // Hangs three units above the hero's root at (-4, 0), with its joint already naming the hero's
    // body.
    if (o.weapon)
        objects.push_back({{"name", "Weapon"},
                           {"position", {-4, 3}},
                           {"components",
                            {{{"type", "Rigidbody2D"}, {"bodyType", "Kinematic"}},
                             {{"type", "DistanceJoint2D"}, {"connectedBody", "HERO/_BodyMain"}}}}});
    if (o.countdown)
        objects.push_back(
            {{"name", "FightCountdown"},
             {"components",
              {{{"type", "TextMesh"}}, {{"type", "FightCountdown"}, {"interval", 0.5}, {"lastHold", 0.4}}}}});
    return {{"scene", "Fight"}, {"objects", objects}};
}

}  // namespace

// The profile exists from construction on, so a test can fill in keys before it calls start().
BattleWorld::BattleWorld() : prefs_(PrefStore::inMemory()) {}

// All content has to be on disk before startScene() loads the scene that refers to it.
World& BattleWorld::start(const BattleOptions& options) {
    const char* pictures[] = {"body", "head", "hand", "leg"};
    for (const char* p : pictures)
        for (const char* suffix : {"", "1", "2"})
            tw.write(
                std::string("sprites/t/") + p + suffix + ".json",
                R"({"size": [4, 4], "shapes": [{"type": "rect", "x": 0, "y": 0, "w": 4, "h": 4, "fill": "#fff"}]})");
    tw.write("templates/Win.json",
             R"({"template": "Win", "object": {"name": "Win", "children": [{"name": "inside"}]}})");
    tw.write("templates/Lose.json", R"({"template": "Lose", "object": {"name": "Lose"}})");
    // Empty scenes, so that a battle which loads one of these levels finds a file there.
    for (int level = 17; level <= 22; ++level)
        tw.write("scenes/" + std::to_string(level) + ".json",
                 json{{"scene", std::to_string(level)}, {"objects", json::array()}}.dump());
    tw.write("scenes/Fight.json", scene(options).dump(1));
    return tw.startScene("Fight", prefs_.get(), &random_);
}

// Tries the whole path first. Once "pauseMenu" hangs under the camera, "pauseMenu/b_play" no
// longer starts at a root, so the fallback finds "pauseMenu" by name and then looks for "b_play"
// below it. Only the first object of that name is tried.
Object& BattleWorld::find(const std::string& path) {
    Object* o = world().FindAny(path);
    // An object that moved under another (the pause menu under the camera) is still found by
    // the path below its own name.
    if (auto slash = path.find('/'); !o && slash != std::string::npos)
        if (Object* first = world().FindAny(path.substr(0, slash)))
            o = first->findChild(path.substr(slash + 1));
    // Throwing lets callers use the reference unchecked, and the message names the path that
    // failed.
    if (!o) throw std::runtime_error("no object \"" + path + "\"");
    return *o;
}

// This accessor and the two below dereference the component without a check, so the object must
// carry it.
MainConfig& BattleWorld::match() { return *find("_MainConfig").GetComponent<MainConfig>(); }
Controll& BattleWorld::control(const std::string& root) {
    return *find(root + "/_BodyMain").GetComponent<Controll>();
}
Stats& BattleWorld::stats(const std::string& root) { return *find(root).GetComponent<Stats>(); }

// Sets the flag by hand and runs one frame, so a test need not include a countdown in its scene.
void BattleWorld::startFight() {
    match().startFight = true;
    frames(1);
}

// Takes two frames in all, 0.04 s of game time, which matters to tests that count time.
void BattleWorld::tap(Object& object) {
    Camera* cam = Camera::main();
    if (!cam) throw std::runtime_error("no camera to tap through");
    // Worked out once, before the press: the release lands on the same point even if the first
    // frame moves the object, and the object is not touched again should that frame destroy it.
    glm::vec2 at = cam->worldToScreen(object.position());
    input().pointerDown(at);
    frames(1);
    input().pointerUp(at);
    frames(1);
}

}  // namespace tb::test

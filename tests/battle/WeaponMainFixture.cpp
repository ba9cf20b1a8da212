/*
 * Generates a miniature content folder as JSON, starts a world from it and hands tests the live
 * objects. Small builders each return a fragment, which scene() and start() combine and write out;
 * names and paths such as "w/W0" and "HERO/_BodyMain" tie the pieces together, so a rename has to
 * be made everywhere. start() comes before the lookups, hold() and touch(), which all go through
 * the loaded world, while the profile can be filled earlier. hold() and touch() then set fields
 * and call component callbacks directly, without running a frame.
 */
#include "tests/battle/WeaponMainFixture.h"

#include "battle/Controll.h"
#include "battle/Stats.h"
#include "battle/WeaponMain.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace tb::test {

namespace {

using json = nlohmann::json;

const char* kPicture =
    R"({"size": [4, 8], "shapes": [{"type": "rect", "x": 0, "y": 0, "w": 4, "h": 8, "fill": "#ccc"}]})";

// The index feeds the name, sprite and damage: i = 3 gives "W3" at "w/W3" with sprite "t/blade3"
// and damage 13. start() must write files under those same paths. Zero critical chance and damage
// leave a test to set them when it wants them.
json weaponTemplate(int i) {
    std::string name = "W";
    name += std::to_string(i);  // not "W" + ..., on which g++ 12 warns falsely
    // Brace depth matters in these initializers: nlohmann turns a list of string-keyed pairs into
    // an object, so the additional outer level is what makes "components" an array even with one
    // entry.
    json effect = {
        {"name", "effectHitWeapon"},
        {"active", false},
        {"components", {{{"type", "ParticleEmitter"}, {"loop", false}, {"burst", 4}, {"rate", 0}}}}};
    json picture = {
        {"name", "weap2"},
        {"position", {0, -0.9}},
        {"components", {{{"type", "SpriteRenderer"}, {"sprite", "t/blade" + std::to_string(i)}}}}};
    json object = {{"name", name},
                   {"tag", "Weapon"},
                   {"layer", "UI"},
                   {"components",
                    {{{"type", "WeaponMain"},
                      {"weaponName", name},
                      {"damage", 10 + i},
                      {"chanceCrit", 0},
                      {"critDamage", 0}},
                     {{"type", "Rigidbody2D"}, {"mass", 1}, {"linearDrag", 0.004}},
                     {{"type", "BoxCollider2D"}, {"size", {0.3, 1.2}}, {"offset", {0, -1.1}}},
                     {{"type", "DistanceJoint2D"},
                      {"enabled", false},
                      {"autoConfigureDistance", false},
                      {"distance", 1.5},
                      {"maxDistanceOnly", true}},
                     {{"type", "LineRenderer"}, {"enabled", false}, {"positions", {{0, 0, 0}, {0, 0, 0}}}},
                     {{"type", "AudioSource"}},
                     {{"type", "OnWeapon"}}}},
                   {"children",
                    {{{"name", "freeWeapon"}, {"active", false}},
                     effect,
                     picture,
                     {{"name", "Smoke"}, {"components", {{{"type", "ParticleEmitter"}, {"rate", 2}}}}}}}};
    return {{"template", "w/" + name}, {"object", object}};
}

// The position is local to the fighter: HERO's hand, at 0.7 under a root at x = -6, starts at x =
// -5.3.
json part(const std::string& name, const std::string& tag, float x, float y) {
    return {{"name", name},
            {"tag", tag},
            {"position", {x, y}},
            {"components",
             {{{"type", "Rigidbody2D"}, {"mass", 0.2}}, {{"type", "BoxCollider2D"}, {"size", {0.3, 1}}}}}};
}

// Stats sits on the root but Controll on "_BodyMain", and stats() and control() rely on that
// split. Body and hand share one tag, so a touch on either part shows the weapon the same tag.
json fighter(const std::string& name, const std::string& tag, float x, bool bot) {
    json body = {{"name", "_BodyMain"},
                 {"tag", tag},
                 {"components",
                  {{{"type", "Rigidbody2D"}, {"mass", 0.5}},
                   {{"type", "BoxCollider2D"}, {"size", {0.8, 1.3}}},
                   {{"type", "Controll"}, {"limitVelocity", 10}, {"speed", 10}, {"bot", bot}}}},
                 {"children", {{{"name", "bashEffect"}, {"active", false}}}}};
    return {{"name", name},
            {"position", {x, 0}},
            {"components", {{{"type", "Stats"}, {"hp", 100}}}},
            {"children", {body, part("HAND", tag, 0.7f, 0)}}};
}

json marker(const std::string& name) {
    return {{"name", name}, {"active", false}, {"components", {{{"type", "SpriteRenderer"}}}}};
}

json scene(const WeaponArenaOptions& o) {
    json objects = json::array();
    objects.push_back(
        {{"name", "Main Camera"},
         {"position", {0, 0, -10}},
         {"components", {{{"type", "Camera"}, {"orthographicSize", 8}}, {{"type", "CameraShake"}}}}});
    // Without gravity the free weapons stay where the scene puts them, however many frames a test
    // runs.
    objects.push_back(
        {{"name", "Settings"}, {"components", {{{"type", "Physics2DSettings"}, {"gravity", {0, 0}}}}}});
    objects.push_back(fighter("HERO", "Hero", -6, false));
    objects.push_back(fighter("Enemy", "ForHit", 6, true));
    // The players are listed by their body objects, not by their roots.
    objects.push_back({{"name", "_MainConfig"},
                       {"components",
                        {{{"type", "MainConfig"},
                          {"players", {"HERO/_BodyMain", "Enemy/_BodyMain"}},
                          {"deathForWin", 9}}}}});
    // Parallel arrays: entry i of both describes W<i>, so W0 costs 1 and W24 costs 25.
    json weapons = json::array(), prices = json::array();
    for (int i = 0; i < WeaponArena::kCatalogue; ++i) {
        weapons.push_back({{"template", "w/W" + std::to_string(i)}});
        prices.push_back(i + 1);
    }
    objects.push_back(
        {{"name", "_WeaponCollector"},
         {"components", {{{"type", "WeaponCollector"}, {"Weapons", weapons}, {"weaponPrice", prices}}}}});
    // Clear of both fighters at the start: the blade's box, 1.2 high and centred 1.1 below its
    // origin, spans y 2.3 to 3.5, while a fighter's body reaches only 0.65.
    json blade = {{"name", "Blade"}, {"template", "w/W0"}, {"position", {0, 4}}};
    json other = {{"name", "Other"}, {"template", "w/W1"}, {"position", {3, 4}}};
    // Set on the placed objects, this replaces the template's "UI" layer for these two weapons
    // only; the catalogue templates keep theirs.
    if (o.physical) blade["layer"] = other["layer"] = "Weapon";
    objects.push_back(blade);
    objects.push_back(other);
    // It has a collider but no Rigidbody2D, so touch() on it delivers a contact with a null
    // rigidbody.
    objects.push_back({{"name", "Wall"},
                       {"position", {0, -7}},
                       {"components", {{{"type", "BoxCollider2D"}, {"size", {20, 0.5}}}}}});
    objects.push_back({{"name", "dmgText"},
                       {"components",
                        {{{"type", "TextMesh"}, {"text", ""}, {"color", "#ffff00"}},
                         {{"type", "dmgTextEffect"}, {"enabled", false}}}}});
    // "weaponHere" must stay last in this list, because the line after the loop adds its component
    // to whatever was pushed last.
    for (const char* name : {"flameEffect", "fireWeapon", "electicWeapon", "sunWeapon", "weaponHere"})
        objects.push_back(marker(name));
    // As the shipped one: it rides on the rewarded weapon until somebody picks it up.
    objects.back()["components"].push_back({{"type", "weaponArrow"}, {"lesson", false}});
    if (o.spawner)
        objects.push_back({{"name", "weaponRespawn"},
                           {"position", {0, -3}},
                           {"components", {{{"type", "weaponRespawn"}}}}});
    if (o.arrow)
        objects.push_back(
            {{"name", "arrow"}, {"components", {{{"type", "weaponArrow"}, {"weapon", "Blade"}}}}});
    return {{"scene", o.scene}, {"objects", objects}};
}

}  // namespace

// The profile exists from construction on, so a test can write keys before start() loads the
// scene.
WeaponArena::WeaponArena() : prefs_(PrefStore::inMemory()) {}

World& WeaponArena::start(const WeaponArenaOptions& options) {
    for (int i = 0; i < kCatalogue; ++i) {
        tw.write("sprites/t/blade" + std::to_string(i) + ".json", kPicture);
        tw.write("templates/w/W" + std::to_string(i) + ".json", weaponTemplate(i).dump(1));
    }
    tw.write("scenes/" + options.scene + ".json", scene(options).dump(1));
    World& w = tw.start();
    // Thrown rather than asserted, as gtest's ASSERT macros need a void function and this one
    // returns the world.
    if (!tw.problems.empty()) throw std::runtime_error(tw.problems.front().toString());
    // Profile and random generator go in before the scene loads, since objects may consult them
    // while being created.
    w.services().prefs = prefs_.get();
    w.services().random = &random_;
    w.time().timeScale = 1;
    if (!w.LoadSceneNow(options.scene)) throw std::runtime_error("the fixture scene did not load");
    return w;
}

// Throws on an unknown path, so a mistyped name fails with that name in the message and callers
// can use the reference unchecked.
Object& WeaponArena::find(const std::string& path) {
    Object* o = world().FindAny(path);
    if (!o) throw std::runtime_error("no object \"" + path + "\"");
    return *o;
}

// Only the object's existence is checked here and in the two accessors below; the named object
// must also carry the component.
WeaponMain& WeaponArena::weapon(const std::string& name) { return *find(name).GetComponent<WeaponMain>(); }
Stats& WeaponArena::stats(const std::string& root) { return *find(root).GetComponent<Stats>(); }
Controll& WeaponArena::control(const std::string& root) {
    return *find(root + "/_BodyMain").GetComponent<Controll>();
}

// Links both sides, weapon to body and fighter to weapon. Nothing from an earlier hold is undone:
// giving a fighter a second weapon leaves the first one's holder fields set.
void WeaponArena::hold(const std::string& root, const std::string& name) {
    Object& body = find(root + "/_BodyMain");
    weapon(name).player = &body;
    weapon(name).lastPlayer = &body;
    control(root).weapon = &find(name);
}

void WeaponArena::touch(const std::string& partPath, glm::vec2 velocity, const std::string& name) {
    Object& w = find(name);
    Object& part = find(partPath);
    auto* body = w.GetComponent<Rigidbody2D>();
    // Set before the callbacks so that they find the weapon already moving at the speed the test
    // chose.
    body->setVelocity(velocity);
    Collision2D c;
    c.gameObject = &part;
    c.collider = part.GetComponent<Collider2D>();
    c.rigidbody = part.GetComponent<Rigidbody2D>();
    // Every component of the weapon hears the contact, in order, as from the physics step.
    for (size_t i = 0; i < w.components().size(); ++i)
        if (Component* comp = w.components()[i].get(); comp->isActiveAndEnabled())
            comp->OnCollisionEnter2D(c);
    // Otherwise the weapon would drift in later frames: at 10 units per second, one 0.02 s step
    // carries it about 0.2 units.
    body->setVelocity({0, 0});
}

// Matching the "(Clone)" name leaves out the original "dmgText", and copies already being
// destroyed are skipped.
int WeaponArena::numbers() {
    int n = 0;
    for (Object* o : world().sceneOrder())
        if (o->name() == "dmgText(Clone)" && !o->destroying()) ++n;
    return n;
}

// EXPECT rather than ASSERT, so one call reports every statistic that differs instead of stopping
// at the first.
void expectStats(const WeaponStats& got, const WeaponStats& want) {
    EXPECT_FLOAT_EQ(got.damage, want.damage);
    EXPECT_FLOAT_EQ(got.chanceDisarm, want.chanceDisarm);
    EXPECT_FLOAT_EQ(got.chanceCrit, want.chanceCrit);
    EXPECT_FLOAT_EQ(got.critDamage, want.critDamage);
    EXPECT_FLOAT_EQ(got.stunCoeficient, want.stunCoeficient);
    EXPECT_FLOAT_EQ(got.lifeSteal, want.lifeSteal);
    EXPECT_FLOAT_EQ(got.fireDamage, want.fireDamage);
    EXPECT_FLOAT_EQ(got.linearDrag, want.linearDrag);
    EXPECT_FLOAT_EQ(got.mass, want.mass);
}

}  // namespace tb::test

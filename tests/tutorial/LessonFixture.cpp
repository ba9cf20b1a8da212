/*
 * Builds one standard battle scene as JSON, with the lesson on the camera and a test's own objects
 * at the end, and loads it through TestWorld. The lookups, taps and moves work on the loaded
 * world, so start() comes before them. The profile is kept in memory and exists from construction,
 * so a test can fill it before start().
 */
#include "tests/tutorial/LessonFixture.h"

#include "engine/physics/Rigidbody2D.h"

#include <stdexcept>

namespace tb::test {

using json = nlohmann::json;

namespace {

json sound(const std::string& name) { return {{"name", name}, {"components", json::array({{{"type", "AudioSource"}}})}}; }
// Only a name and children: the tests ask whether a hint is active, not what it draws.
json hint(const std::string& name, json children = json::array()) {
    json h = {{"name", name}};
    h["children"] = children;
    return h;
}

}  // namespace

LessonWorld::LessonWorld() : prefs_(PrefStore::inMemory()) {}

World& LessonWorld::start(const std::string& scene, json lesson, json extra) {
    json camera = {{"name", "Main Camera"},
                   {"position", {0, 0, -10}},
                   {"components", json::array({{{"type", "Camera"}}, {{"type", "AudioSource"}}})}};
    // A null lesson leaves the camera bare, for scenes that bring their own pieces in `extra`.
    if (!lesson.is_null()) camera["components"].push_back(lesson);
    json body = {{"name", "_BodyMain"}, {"tag", "Hero"}, {"position", {-30, 0}}};
    body["components"] = json::array({{{"type", "Rigidbody2D"}, {"mass", 0.5}},
                                      {{"type", "CircleCollider2D"}, {"radius", 0.5}},
                                      {{"type", "Controll"}, {"startFight", true}, {"weapon", "Blade"}}});
    json blade = {{"name", "Blade"}, {"position", {-28, 0}}};
    // The blade starts in the hero's hand. Controll's weapon, the joint and WeaponMain's player
    // describe that from both sides and have to agree.
    blade["components"] = json::array({{{"type", "Rigidbody2D"}, {"mass", 0.2}},
                                       {{"type", "DistanceJoint2D"}, {"connectedBody", "HERO/_BodyMain"}},
                                       {{"type", "WeaponMain"}, {"player", "HERO/_BodyMain"}, {"lastPlayer", "HERO/_BodyMain"}}});
    json objects = json::array();
    objects.push_back(camera);
    // Without gravity the hero stays where a test puts it.
    objects.push_back({{"name", "Settings"}, {"components", json::array({{{"type", "Physics2DSettings"}, {"gravity", {0, 0}}}})}});
    objects.push_back({{"name", "HERO"}, {"children", json::array({body})}});
    objects.push_back(blade);
    // The names differ only in case, and both are needed: the first lessons bring in "Bot", the
    // second "BOT".
    objects.push_back({{"name", "Bot"}, {"position", {10, 10}}});
    objects.push_back({{"name", "BOT"}, {"position", {12, 10}}});
    objects.push_back({{"name", "Joystick"}, {"components", json::array({{{"type", "Joystick"}, {"hideOnRelease", true}}})}});
    objects.push_back({{"name", "ButtonReleaseWeap"}});
    objects.push_back(hint("tutorial2", json::array({hint("tapToContin")})));
    for (const char* name : {"tutorial1", "tutorial3", "ARROW_move", "weapSword", "tapContin1", "tapContin2",
                             "tapReleaseHand", "weaponArrow"})
        objects.push_back(hint(name));
    for (const char* name : {"s_dialog", "s_click", "s_ambient", "s_agressive"}) objects.push_back(sound(name));
    for (auto& o : extra) objects.push_back(o);
    tw.write("scenes/" + scene + ".json", json{{"scene", scene}, {"objects", objects}}.dump());
    return tw.startScene(scene, prefs_.get(), &random_);
}

// A wrong name throws with the path in its message. Hidden objects are found too, which tests rely
// on to show a piece themselves.
Object& LessonWorld::find(const std::string& path) {
    Object* o = world().FindAny(path);
    if (!o) throw std::runtime_error("no object \"" + path + "\"");
    return *o;
}

bool LessonWorld::exists(const std::string& path) {
    Object* o = world().FindAny(path);
    // An object marked for destruction counts as gone at once, even while the world can still find
    // it.
    return o && !o->destroying();
}

// exists() is asked first, so a missing object gives false and does not reach the throw in find().
bool LessonWorld::active(const std::string& path) { return exists(path) && find(path).activeInHierarchy(); }

// Press and release get a frame each, so the game sees both, and a tap moves the clock on by two
// frames.
void LessonWorld::tap() {
    tw.input.pointerDown({900, 300});
    frames(1);
    tw.input.pointerUp({900, 300});
    frames(1);
}

void LessonWorld::moveHero(float x, float y) {
    Object& body = find("HERO/_BodyMain");
    body.setPosition({x, y, 0});
    // Speed left from before would carry the hero off the new spot in the next physics step.
    if (auto* rb = body.GetComponent<Rigidbody2D>()) rb->setVelocity({0, 0});
}

}  // namespace tb::test

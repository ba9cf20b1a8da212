/*
 * Sets up battles in which a bot steers itself, by adding a BOT component and its pivot template
 * to the plain battle fixture. Call start first, since the other methods look objects up in the
 * world it creates. bot and pivot also need a root that was given a BOT, because the component
 * pointer is dereferenced without a check. arm and freeWeapon then add a held or a loose weapon to
 * the running battle.
 */
#include "tests/opponents/BotFixture.h"

#include "battle/Controll.h"
#include "engine/content/ContentDb.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "opponents/BOT.h"
#include "opponents/BotMovePivot.h"

#include <stdexcept>

namespace tb::test {

World& BotBattle::start(const BattleOptions& options, const std::string& root, int difficulty) {
    // The template must be on disk before b.start, because findTemplate looks it up in the started
    // world's content a few lines below.
    b.tw.write("templates/Pivot.json",
               R"({"template": "Pivot", "object": {"name": "Pivot", "components": [
                   {"type": "BotMovePivot", "pivot": "pivot"}],
                   "children": [{"name": "pivot", "position": [0, 0, 1.5]}]}})");
    World& w = b.start(options);
    if (root.empty()) return w;
    auto* logic = b.find(root + "/_BodyMain").AddComponent<BOT>();
    logic->Difficult = difficulty;
    logic->movePivot.templ = TemplateRef{"Pivot", w.content()->findTemplate("Pivot")};
    if (!logic->movePivot) throw std::runtime_error("no pivot template");
    return w;
}

BOT& BotBattle::bot(const std::string& root) { return *b.find(root + "/_BodyMain").GetComponent<BOT>(); }

BotMovePivot* BotBattle::pivot(const std::string& root) {
    // Gives null when the bot's reference holds no object, so a test can check for a missing
    // pivot.
    Object* p = bot(root).movePivot.object.get();
    return p ? p->GetComponent<BotMovePivot>() : nullptr;
}

Rigidbody2D& BotBattle::body(const std::string& root) {
    return *b.find(root + "/_BodyMain").GetComponent<Rigidbody2D>();
}

Object& BotBattle::arm(const std::string& root) {
    Object& fighterBody = b.find(root + "/_BodyMain");
    Object& weapon = b.world().CreateObject(root + "Weapon");
    weapon.setPosition(fighterBody.position() + glm::vec3(0, -1.5f, 0));
    auto* rb = weapon.AddComponent<Rigidbody2D>();
    rb->setBodyType(BodyType::Kinematic);
    auto* rope = weapon.AddComponent<DistanceJoint2D>();
    rope->setConnectedBody(fighterBody.GetComponent<Rigidbody2D>());
    weapon.tag = "Weapon";
    b.control(root).weapon = &weapon;
    return weapon;
}

Object& BotBattle::freeWeapon(const std::string& name, float x, float y) {
    Object& weapon = b.world().CreateObject(name);
    weapon.setPosition({x, y, 0});
    weapon.tag = "WeaponFree";
    return weapon;
}

}  // namespace tb::test

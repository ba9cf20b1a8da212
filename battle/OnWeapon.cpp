#include "battle/OnWeapon.h"

#include "battle/Controll.h"
#include "battle/WeaponMain.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace tb {

void OnWeapon::Describe(TypeBuilder<OnWeapon>&) {}

void OnWeapon::Start() {
    Object& weapon = gameObject();
    auto* rope = weapon.GetComponent<DistanceJoint2D>();
    if (rope && !rope->enabled()) {
        weapon.tag = "WeaponFree";
        return;
    }
    weapon.tag = "Weapon";
    world().Destroy(this);
}

void OnWeapon::OnCollisionEnter2D(const Collision2D& collision) {
    Object* part = collision.gameObject.get();
    // Parts tagged "ForHit" (training dummies and the like) never pick up.
    if (!part || part->tag != "Hero") return;
    Object& weapon = gameObject();
    auto* stats = weapon.GetComponent<WeaponMain>();
    // Not before its last holder is forgotten, 2 seconds after the release at the earliest.
    if (!stats || stats->lastPlayer) return;
    Object* fighter = part->parent();
    if (!fighter) return;
    for (int i = 0; i < fighter->childCount(); ++i) {
        Object* body = fighter->child(i);
        if (!body || body->name() != "_BodyMain") continue;
        auto* control = body->GetComponent<Controll>();
        // A fighter who already holds a weapon does not take another.
        if (!control || control->weapon) continue;
        weapon.setPosition(body->position());
        body->SendMessage("SetWeapon", ObjRef(&weapon));
        if (auto* rope = weapon.GetComponent<DistanceJoint2D>()) {
            rope->setConnectedBody(body->GetComponent<Rigidbody2D>());
            rope->setEnabled(true);
        }
        stats->player = body;
        stats->lastPlayer = body;
        world().Destroy(this);
        return;
    }
}

}  // namespace tb

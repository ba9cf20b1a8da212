/*
 * Passes a tutorial chain on when the hero's collider enters a zone, and checks scene content for
 * zones that cannot be entered. Both the check and Update rely on triggerOf to decide whether a
 * zone is usable. The trigger callback and Update's fallback for a missing trigger end in fire,
 * which acts once.
 */
#include "tutorial/triggerAction.h"

#include "engine/content/ContentProblem.h"
#include "engine/content/FieldOrigins.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace tb {

void triggerAction::Describe(TypeBuilder<triggerAction>& t) {
    t.field("nextObject", &triggerAction::nextObject)
        .field("falseActive", &triggerAction::falseActive)
        .field("positionObject", &triggerAction::positionObject);
}

Collider2D* triggerAction::triggerOf(const Object& zone) {
    // All components are searched because the object may carry a solid collider as well as a
    // trigger; one already marked removed does not count.
    for (auto& c : zone.components())
        if (auto* collider = dynamic_cast<Collider2D*>(c.get()); collider && !c->removed() && collider->isTrigger)
            return collider;
    return nullptr;
}

void triggerAction::checkObjects(World& world, const FieldOrigins& origins, std::vector<ContentProblem>& problems) {
    for (Object* o : world.sceneOrder()) {
        auto* zone = o->GetComponent<triggerAction>();
        const FieldOrigins::Origin* at = zone ? origins.find(*zone, "type") : nullptr;
        if (!at || triggerOf(*o)) continue;
        // No trigger was found by now, so any collider here is a solid one, and this only picks
        // the wording of the advice.
        bool solid = o->GetComponent<Collider2D>() != nullptr;
        ContentProblem p{at->file, at->pointer,
                         "the trigger zone \"" + o->name() + "\" has " +
                             (solid ? std::string("a collider that is not a trigger; set \"isTrigger\": true on it")
                                    : std::string("no collider; add one with \"isTrigger\": true to its object")) +
                             ", or the player can never set it off"};
        if (std::find(problems.begin(), problems.end(), p) == problems.end()) problems.push_back(std::move(p));
    }
}

void triggerAction::Start() {
    if (falseActive) gameObject().SetActive(false);
}

void triggerAction::Update() {
    // Tested every frame, so a zone that loses its trigger during play also passes the chain on.
    if (!triggerOf(gameObject())) {
        spdlog::warn("triggerAction: \"{}\" has no trigger collider to be entered; the chain goes on without it",
                     gameObject().name());
        fire();
        return;
    }
    if (Object* followed = positionObject.get()) gameObject().setPosition(followed->position());
}

void triggerAction::OnTriggerEnter2D(Collider2D& other) {
    if (other.gameObject().tag == "Hero") fire();
}

void triggerAction::fire() {
    // Two parts of the fighter may enter in one step: the zone fires for the first only.
    if (fired_) return;
    // Set before anything else, so a further call cannot show the next piece again.
    fired_ = true;
    // The object is still used after this call, so the code relies on Destroy not freeing it at
    // once; switching it off takes the zone out of play meanwhile.
    world().Destroy(&gameObject());
    gameObject().SetActive(false);
    if (Object* next = nextObject.get()) next->SetActive(true);
}

}  // namespace tb

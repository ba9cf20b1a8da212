#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace tb {

template <class T> class TypeBuilder;
class Collider2D;
class FieldOrigins;
struct ContentProblem;

// A zone of a scene's chain: when the player's fighter (a collider tagged "Hero") enters its
// trigger, the zone goes for good and shows the next piece of the chain. It may ride along with
// another object. Its object needs a trigger collider; a zone without one could never fire, so it
// passes the chain on at once rather than leave the lesson waiting.
class triggerAction : public Component {
public:
    static void Describe(TypeBuilder<triggerAction>& t);

    ObjRef nextObject;          // shown when the zone fires, or none
    bool falseActive = false;   // starts hidden, for the chain to show it later
    ObjRef positionObject;      // the zone follows it every frame, or none

    // The zone's collider that can fire it, or none.
    static Collider2D* triggerOf(const Object& zone);

    // The content rule: every zone has a trigger collider of its own.
    static void checkObjects(World& world, const FieldOrigins& origins, std::vector<ContentProblem>& problems);

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;

private:
    void fire();
    bool fired_ = false;
};

}  // namespace tb

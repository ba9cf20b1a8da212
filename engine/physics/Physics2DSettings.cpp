/*
 * Copies a scene's gravity and solver iteration counts into the physics world once, in Awake, so
 * later changes to these fields don't reach the simulation by themselves.
 */
#include "engine/physics/Physics2DSettings.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace tb {

void Physics2DSettings::Describe(TypeBuilder<Physics2DSettings>& t) {
    t.field("gravity", &Physics2DSettings::gravity)
        .field("velocityIterations", &Physics2DSettings::velocityIterations)
        .field("positionIterations", &Physics2DSettings::positionIterations);
}

void Physics2DSettings::Awake() {
    PhysicsWorld& pw = world().physics();
    pw.setGravity(gravity);
    pw.velocityIterations = velocityIterations;
    pw.positionIterations = positionIterations;
}

}  // namespace tb

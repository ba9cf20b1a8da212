/*
 * Spins an object at a fixed rate, with no fields to set.
 */
#include "fx/rotateZ.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace tb {

void rotateZ::Describe(TypeBuilder<rotateZ>&) {}

void rotateZ::Update() { gameObject().rotateLocal({0, 0, 1}, 300 * world().time().deltaTime); }

}  // namespace tb

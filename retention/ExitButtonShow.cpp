/*
 * Shifts its object away and later takes off the same offset.
 */
#include "retention/ExitButtonShow.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace tb {

void ExitButtonShow::Describe(TypeBuilder<ExitButtonShow>& t) { t.field("timer", &ExitButtonShow::timer); }

void ExitButtonShow::Start() {
    Object& o = gameObject();
    o.setPosition(o.position() + o.right() * kAway);
}

void ExitButtonShow::Update() {
    timer -= world().time().deltaTime;
    if (timer >= 0) return;
    Object& o = gameObject();
    // Being relative, this keeps any move made meanwhile, but the object must not have turned in
    // between.
    o.setPosition(o.position() - o.right() * kAway);
    world().Destroy(this);
}

}  // namespace tb

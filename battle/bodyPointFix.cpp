/*
 * Moves the limb onto its pivot each frame; with no pivot it is left alone.
 */
#include "battle/bodyPointFix.h"

#include "engine/core/Fields.h"

namespace tb {

void bodyPointFix::Describe(TypeBuilder<bodyPointFix>& t) { t.field("pivot", &bodyPointFix::pivot); }

void bodyPointFix::Update() {
    if (Object* p = pivot.get()) gameObject().setPosition(p->position());
}

}  // namespace tb

/*
 * Registers the burn's two fields by name; nothing here advances them.
 */
#include "battle/fireDamage.h"

#include "engine/core/Fields.h"

namespace tb {

void fireDamage::Describe(TypeBuilder<fireDamage>& t) {
    t.field("timer", &fireDamage::timer).field("dmg", &fireDamage::dmg);
}

}  // namespace tb

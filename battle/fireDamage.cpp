#include "battle/fireDamage.h"

#include "battle/Stats.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace tb {

void fireDamage::Describe(TypeBuilder<fireDamage>& t) {
    t.field("timer", &fireDamage::timer).field("dmg", &fireDamage::dmg);
}

void fireDamage::Start() { world().Destroy(this, kLifeSeconds); }

void fireDamage::Update() {
    timer += world().time().deltaTime;
    if (timer <= kTickSeconds) return;
    timer = 0;
    if (Stats* stats = gameObject().GetComponent<Stats>()) {
        // No stun: a tick also ends whatever stun the fighter was under.
        stats->DoDamage(dmg, 0);
        dmg /= 2;
    }
}

}  // namespace tb

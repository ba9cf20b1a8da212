#include "battle/Stats.h"

#include "battle/MainConfig.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"

#include <spdlog/spdlog.h>

namespace tb {

void Stats::Describe(TypeBuilder<Stats>& t) {
    t.field("maxHp", &Stats::maxHp)
        .field("hp", &Stats::hp)
        .field("stunResist", &Stats::stunResist)
        .field("chanceRevive", &Stats::chanceRevive)
        .field("regenHp", &Stats::regenHp)
        .field("coefHp", &Stats::coefHp)
        .method("SetHpMax", &Stats::SetHpMax)
        .method("DoDamage", &Stats::DoDamage)
        .method("Revive", &Stats::Revive)
        .method("RestoreHp", &Stats::RestoreHp)
        .method("AddVelocity", &Stats::AddVelocity)
        .method("SetHpBar", &Stats::SetHpBar)
        .method("SetMaxHp", &Stats::SetMaxHp)
        .method("DisarmCharacter", &Stats::DisarmCharacter)
        .method("StartDeath", &Stats::StartDeath);
}

void Stats::SetHpMax() {
    coefHp = 1.f / hp;
    maxHp = hp;
}

void Stats::DoDamage(float amount, float /*stunCoef: the stun rules come with the damage work*/) {
    hp -= amount;
    if (hp >= 0 || defeatReported_ || gameObject().name() != "HERO") return;
    defeatReported_ = true;
    Object* holder = world().Find("_MainConfig");
    if (auto* match = holder ? holder->GetComponent<MainConfig>() : nullptr) match->Defeat();
    else spdlog::debug("Stats: the player fell, but the scene has no match controller to tell");
}

void Stats::Revive() { hp = maxHp; }

// Declared so that the weapons can be written against them; the health work fills them in.
void Stats::RestoreHp(float) {}
void Stats::AddVelocity(float, float) {}
void Stats::SetHpBar(ObjRef) {}
void Stats::SetMaxHp() {}
void Stats::DisarmCharacter() {}
void Stats::StartDeath() {}

}  // namespace tb

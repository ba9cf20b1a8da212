#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tb {

template <class T> class TypeBuilder;

// A fighter's health, on the fighter's root ("HERO" for the player). This is the first cut: it
// holds the numbers the fighter control and the match controller set up and read; hits, stun,
// regeneration, revival rolls and death come with the health-and-damage work.
class Stats : public Component {
public:
    static void Describe(TypeBuilder<Stats>& t);

    float maxHp = 0;         // set equal to hp by SetHpMax
    float hp = 100;          // starting health is a scene value, then raised by skin and skills
    float stunResist = 0;    // stun is multiplied by (stunResist + 1); lower is better
    float chanceRevive = 0;  // percent chance to come back instead of dying
    float regenHp = 0;       // health restored every 5 seconds
    float coefHp = 0;        // 1 / hp at the last SetHpMax: a health bar's fill is hp × coefHp

    // The maximum becomes the current health; called after every raise at set-up.
    void SetHpMax();
    // For now only subtracts (hp may go below 0). The player's root reports its defeat to the
    // match controller once, the first time its health drops below 0.
    void DoDamage(float amount, float stunCoef);
    // Back to full health.
    void Revive();
    // Heals by `rest`, never above maxHp.
    void RestoreHp(float rest);
    // Knock-back from a hit.
    void AddVelocity(float velo_x, float velo_y);
    // Arrives as the message "SetHpBar" from the fighter's health bar, with the bar's fill.
    void SetHpBar(ObjRef hb);
    // maxHp becomes hp.
    void SetMaxHp();
    // The fighter drops its weapon.
    void DisarmCharacter();
    // Takes the fighter apart.
    void StartDeath();

private:
    bool defeatReported_ = false;
};

}  // namespace tb

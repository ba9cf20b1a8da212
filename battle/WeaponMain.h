#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace tb {

template <class T> class TypeBuilder;

// A weapon of the catalogue: its statistics (read-only catalogue content, set on each weapon
// template) and its battle state (holder and cool-down timers, which live on the instance only).
//
// This is the data only. What a weapon does - turning collisions into damage, crits, stun,
// disarming, life steal and burns, drawing its rope, showing the free marker and the element
// effects - comes with the weapon behaviour; until then the catalogue, the inventory screens and
// the bots can already read and raise these numbers.
class WeaponMain : public Component {
public:
    static void Describe(TypeBuilder<WeaponMain>& t);

    // --- statistics: catalogue content, raised at run time by the record's bonuses and skills ---
    std::string weaponName;      // display name
    float damage = 0;            // base damage factor: a hit deals |v| / 10 × damage × 0.7
    float chanceDisarm = 0;      // percent chance that a damaging hit disarms the victim
    float chanceCrit = 0;        // percent chance of a critical hit
    float critDamage = 0;        // extra critical multiplier; 1.5 is added when the weapon starts
    float stunCoeficient = 0;    // passed to every damaging hit; above 1.5 the weapon crackles
    float lifeSteal = 0;         // percent of dealt damage healed on the holder
    float backDamage = 0;        // kept for content; no rule reads it
    float fireDamage = 0;        // strength of the burn a hit starts; 0 means none

    // --- battle state: per instance ---
    ObjRef player;               // the body holding the weapon now, or none
    ObjRef lastPlayer;           // the body that held it last; forgotten 2 s after release
    ObjRef hitEffect;            // the child "effectHitWeapon"
    ObjRef playerHero;           // the player's body
    ObjRef freeWeapon;           // the child "freeWeapon", shown while nobody holds the weapon
    ObjRef dmgText;              // the scene's floating damage number template "dmgText"
    float timerDamage = 0;       // seconds; a collision deals damage only while this is below 0
    float timerLastPlayer = 2;   // seconds left before lastPlayer is forgotten after a release
    float timerHitEffect = -15;  // lifetime of the current hit effect; -15 means none is running
    float timerEffectApply = 1;  // seconds until the element effects are attached
};

}  // namespace tb

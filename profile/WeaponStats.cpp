/*
 * Adds two sets of weapon statistics field by field, and turns two skill levels into such a set.
 */
#include "profile/WeaponStats.h"

namespace tb {

WeaponStats WeaponStats::raisedBy(const WeaponStats& d) const {
    // Works on a copy. A statistic added to the struct needs its own line below, or raising leaves
    // it unchanged.
    WeaponStats s = *this;
    s.damage += d.damage;
    s.chanceDisarm += d.chanceDisarm;
    s.chanceCrit += d.chanceCrit;
    s.critDamage += d.critDamage;
    s.stunCoeficient += d.stunCoeficient;
    s.lifeSteal += d.lifeSteal;
    s.fireDamage += d.fireDamage;
    s.linearDrag += d.linearDrag;
    s.mass += d.mass;
    return s;
}

WeaponStats WeaponStats::skillBonus(int critDamageLevel, int lifeStealLevel) {
    WeaponStats d;
    // Levels 2 and 3 give 0.3 and 3.
    d.critDamage = 0.15f * static_cast<float>(critDamageLevel);
    d.lifeSteal = static_cast<float>(lifeStealLevel);
    return d;
}

}  // namespace tb

#pragma once

namespace tb {

// A weapon's statistics: the numbers of its WeaponMain that the game raises, and the two of its
// body. The same type holds a weapon's statistics and an amount to raise them by (a "delta": a
// bot's bonus, a record's bonuses, the player's skills), so there is one way to raise a weapon:
//
//     WeaponStats raised = weapon.statistics().raisedBy(delta);   // WeaponMain::statistics
//     weapon.setStatistics(raised);                                // or weapon.raise(delta)
//
// For an owned weapon as a match and the items screens see it, use WeaponRecord::inMatch.
struct WeaponStats {
    float damage = 0;          // a hit deals |v| / 10 × damage × 0.7
    float chanceDisarm = 0;    // percent
    float chanceCrit = 0;      // percent
    float critDamage = 0;      // critical multiplier; a weapon adds its own 1.5 when it starts in a match
    float stunCoeficient = 0;  // above 1.5 the weapon crackles
    float lifeSteal = 0;       // percent of dealt damage healed on the holder
    float fireDamage = 0;      // strength of the burn a hit starts; 0 means none
    float linearDrag = 0;      // the weapon body's
    float mass = 0;            // the weapon body's, kilograms

    // Every field plus the delta's, in single precision.
    WeaponStats raisedBy(const WeaponStats& delta) const;

    // What the player's skills add to the equipped weapon in a match: 0.15 critical multiplier per
    // level of "critDamage" and one point of life steal per level of "lifeSteal".
    static WeaponStats skillBonus(int critDamageLevel, int lifeStealLevel);

    friend bool operator==(const WeaponStats&, const WeaponStats&) = default;
};

}  // namespace tb

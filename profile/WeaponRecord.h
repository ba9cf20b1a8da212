#pragma once

#include "profile/WeaponStats.h"

#include <optional>
#include <string>
#include <string_view>

namespace tb {

// One owned weapon as the profile stores it under its record number: nine fields joined by ";",
//   weapNum;origin;level;bonusDamage;bonusCrit;bonusStun;bonusDisarm;bonusFly;bonusWeight
// e.g. a plain copy of catalogue entry 5 is "5;0;0;0;0;0;0;0;0" and a crafted one
// "23;crafted;7;-3;4;55;10;0;2". Every field but origin is a decimal 32-bit integer.
struct WeaponRecord {
    int weapNum = 0;               // catalogue index (position in WeaponCollector.Weapons)
    std::string origin = "0";      // "crafted" for a crafted weapon, "0" otherwise
    int level = 0;                 // upgrade level; also prices the next rune upgrade
    int bonusDamage = 0;           // added to damage
    int bonusCrit = 0;             // percentage points added to chanceCrit
    int bonusStun = 0;             // hundredths added to stunCoeficient (15 adds 0.15)
    int bonusDisarm = 0;           // percentage points added to chanceDisarm
    int bonusFly = 0;              // thousandths added to the body's linear drag (-5 takes 0.005 away)
    int bonusWeight = 0;           // tenths added to the body's mass (1 adds 0.1)

    static constexpr int kFieldCount = 9;

    // A bought or won copy: the index and eight zeros.
    static WeaponRecord plain(int weapNum);

    // Reads a stored record. Profiles can be edited by hand, so unlike the writers, which only ever
    // store well-formed records, the reader trusts nothing: wrong field count, a field that is not a
    // decimal 32-bit integer, or an index outside 0..catalogueSize-1 give nullopt, and *why (when
    // given) says which.
    static std::optional<WeaponRecord> tryParse(std::string_view text, int catalogueSize,
                                                std::string* why = nullptr);

    std::string format() const;
    bool crafted() const { return origin == "crafted"; }

    // Fields 3 to 8 as amounts to raise a weapon by, in the statistics' own units.
    WeaponStats bonus() const;
    // The bonuses laid over a weapon's statistics. Drag never goes below kMinDrag, so a light,
    // "flying" weapon still slows down (even a plain record lifts a lower catalogue drag to it).
    WeaponStats applyTo(const WeaponStats& base) const;
    static constexpr float kMinDrag = 0.001f;

    // An owned weapon as a match will have it: `weapon`'s statistics raised by this record, by its
    // fire level (3 fire damage per level, kept outside the record under "f<number>") and by the
    // player's `skills` (WeaponStats::skillBonus). The match passes the live weapon and the
    // skills; the items screens pass the catalogue entry (WeaponCollector::entry) and no skills
    // (the details panel shows the weapon's own life steal), so both show the same numbers. A
    // match's critDamage is higher by the 1.5 a weapon adds when it starts; no screen shows it.
    struct InMatch {
        WeaponStats stats;
        // The details panel's fire value, a formula of its own: B + B × 0.5 + B × 0.25 +
        // (F + F ÷ 2 + F ÷ 4), B the weapon's fireDamage, F = 3 × fire level, ÷ whole-number.
        float fireShown = 0;
        // The details panel's weight: 10 × mass + (bonusWeight / 10) × 10.
        float weightShown = 0;
    };
    InMatch inMatch(const WeaponStats& weapon, int fireLevel, const WeaponStats& skills = {}) const;

    // The stored text after an upgrade by `change`, itself written in the record's layout (a
    // rune upgrade's "0;0;1;0;2;0;0;0;0", read with tryParse): weapNum and origin are kept, level is
    // an integer sum, and fields 3 to 8 are summed in single precision and printed in the shortest
    // general format. Whole numbers below 2^24 therefore print as plain integers ("-10", "15");
    // beyond that a sum is rounded the way a float rounds it.
    std::string upgradedText(const WeaponRecord& change) const;
};

}  // namespace tb

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tb {

// The statistics of a weapon that an owned copy's bonuses raise: the WeaponMain numbers and the
// two of its body. A plain value so the inventory screen and the match share one set of sums.
struct WeaponStats {
    float damage = 0;
    float chanceCrit = 0;       // percent
    float stunCoeficient = 0;
    float chanceDisarm = 0;     // percent
    float linearDrag = 0;       // the weapon body's
    float mass = 0;             // the weapon body's, kilograms
};

// What an upgrade adds to a record (fields 2 to 8); every amount is a whole number.
struct WeaponUpgrade {
    int level = 0;
    int damage = 0;
    int crit = 0;
    int stun = 0;
    int disarm = 0;
    int fly = 0;
    int weight = 0;
};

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

    // The bonuses laid over a catalogue weapon's statistics. Drag never goes below 0.001, so a
    // light, "flying" weapon still slows down.
    WeaponStats applyTo(const WeaponStats& base) const;

    // The stored text after an upgrade: weapNum and origin are kept, level is an integer sum, and
    // fields 3 to 8 are summed in single precision and printed in the shortest general format.
    // Whole numbers below 2^24 therefore print as plain integers ("-10", "15"); beyond that a sum
    // is rounded the way a float rounds it.
    std::string upgradedText(const WeaponUpgrade& added) const;
};

}  // namespace tb

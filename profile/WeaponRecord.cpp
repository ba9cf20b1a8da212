/*
 * Converts between the stored nine-field text and a WeaponRecord, and lays a record's bonuses over
 * a weapon's statistics. tryParse splits the text, reads the numbers strictly and checks the
 * catalogue index last; format writes the fields back in the same order. bonus turns the
 * whole-number fields into the statistics' units, applyTo adds them and holds the drag floor, and
 * inMatch goes through applyTo once skills and fire are in. upgradedText returns text, not a
 * record, so its result is read again with tryParse before use.
 */
#include "profile/WeaponRecord.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>
#include <vector>

namespace tb {

namespace {

// Split on ";" keeping empty fields: "5;;1" is three fields, "" is one.
std::vector<std::string_view> splitFields(std::string_view text) {
    // The pieces are views into text and stay valid only as long as it does. A trailing ";" gives
    // a last empty field, so "5;" is two fields.
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// A decimal 32-bit integer with an optional sign and nothing else around it.
std::optional<int> parseInt(std::string_view s) {
    // from_chars takes a leading "-" but not a "+", so the plus is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Checking end refuses a number with anything after it: "5.5" stops at the dot and "7 " at the
    // space. A value beyond 32 bits is reported through ec.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Indexed by field position, so the order must match the text layout and the numbers table in
// tryParse.
const char* const kFieldNames[WeaponRecord::kFieldCount] = {"weapNum",     "origin",    "level",
                                                            "bonusDamage", "bonusCrit", "bonusStun",
                                                            "bonusDisarm", "bonusFly",  "bonusWeight"};

std::string sumField(int old, int added) {
    // Both values become floats before they are added, so two large bonuses cannot overflow as an
    // int sum could.
    float sum = static_cast<float>(old) + static_cast<float>(added);
    return fmt::format("{}", sum);
}

}  // namespace

WeaponRecord WeaponRecord::plain(int weapNum) {
    WeaponRecord r;
    r.weapNum = weapNum;
    return r;
}

std::optional<WeaponRecord> WeaponRecord::tryParse(std::string_view text, int catalogueSize,
                                                   std::string* why) {
    // Gives the reason only when the caller asked for one; on success *why is left untouched.
    auto fail = [why](std::string message) -> std::optional<WeaponRecord> {
        if (why) *why = std::move(message);
        return std::nullopt;
    };
    std::vector<std::string_view> fields = splitFields(text);
    if (fields.size() != kFieldCount)
        return fail(fmt::format("{} fields instead of {}", fields.size(), kFieldCount));

    WeaponRecord r;
    r.origin = std::string(fields[1]);
    // The positions follow the text. The nullptr stands for origin, which the loop skips, so any
    // text is accepted there.
    int* numbers[kFieldCount] = {&r.weapNum,   nullptr,        &r.level,    &r.bonusDamage, &r.bonusCrit,
                                 &r.bonusStun, &r.bonusDisarm, &r.bonusFly, &r.bonusWeight};
    for (int i = 0; i < kFieldCount; ++i) {
        if (!numbers[i]) continue;
        std::optional<int> v = parseInt(fields[i]);
        if (!v)
            return fail(
                fmt::format("field {} ({}) \"{}\" is not a whole number", i, kFieldNames[i], fields[i]));
        *numbers[i] = *v;
    }
    // With a catalogue of 30, indexes 0 to 29 pass; an empty catalogue refuses every record.
    if (r.weapNum < 0 || r.weapNum >= catalogueSize)
        return fail(fmt::format("weapon {} is outside the catalogue of {}", r.weapNum, catalogueSize));
    return r;
}

std::string WeaponRecord::format() const {
    // An origin read by tryParse cannot contain ";", because the split ends the field there, so
    // such a record always writes exactly nine fields.
    return fmt::format("{};{};{};{};{};{};{};{};{}", weapNum, origin, level, bonusDamage, bonusCrit,
                       bonusStun, bonusDisarm, bonusFly, bonusWeight);
}

WeaponStats WeaponRecord::bonus() const {
    // critDamage, lifeSteal and fireDamage stay 0, since a record has no field for them. A
    // bonusStun of 55 becomes 0.55 and a bonusWeight of 2 becomes 0.2.
    WeaponStats d;
    d.damage = static_cast<float>(bonusDamage);
    d.chanceCrit = static_cast<float>(bonusCrit);
    d.stunCoeficient = static_cast<float>(bonusStun) / 100.f;
    d.chanceDisarm = static_cast<float>(bonusDisarm);
    d.linearDrag = static_cast<float>(bonusFly) / 1000.f;
    d.mass = static_cast<float>(bonusWeight) / 10.f;
    return d;
}

WeaponStats WeaponRecord::applyTo(const WeaponStats& base) const {
    WeaponStats s = base.raisedBy(bonus());
    // The floor acts on the sum, not on the bonus: a drag of 0.003 with bonusFly -5 comes to
    // -0.002 and is lifted to 0.001.
    if (s.linearDrag < kMinDrag) s.linearDrag = kMinDrag;
    return s;
}

WeaponRecord::InMatch WeaponRecord::inMatch(const WeaponStats& weapon, int fireLevel,
                                            const WeaponStats& skills) const {
    // 64-bit, so a hand-edited fire level near the 32-bit limit does not overflow.
    const int64_t fire = 3 * static_cast<int64_t>(fireLevel);
    WeaponStats fireBonus;
    fireBonus.fireDamage = static_cast<float>(fire);

    InMatch out;
    // applyTo comes last so that its drag floor sees the sum of weapon, skills and record.
    out.stats = applyTo(weapon.raisedBy(skills).raisedBy(fireBonus));
    // Taken from the weapon as passed in, before skills. With b = 8 and fire level 2, fire is 6
    // and the panel shows 8 + 4 + 2 + 6 + 3 + 1 = 24, because 6 / 4 is cut to 1.
    const float b = weapon.fireDamage;
    out.fireShown = b + b * 0.5f + b * 0.25f + static_cast<float>(fire + fire / 2 + fire / 4);
    out.weightShown = 10.f * weapon.mass + (static_cast<float>(bonusWeight) / 10.f) * 10.f;
    return out;
}

std::string WeaponRecord::upgradedText(const WeaponRecord& change) const {
    // The level is an integer field; wrap like the 32-bit sum it is rather than overflow.
    int newLevel = static_cast<int>(static_cast<unsigned>(level) + static_cast<unsigned>(change.level));
    // "23;crafted;7;-3;4;55;10;0;2" upgraded by "0;0;1;0;2;0;0;0;0" becomes
    // "23;crafted;8;-3;6;55;10;0;2".
    return fmt::format("{};{};{};{};{};{};{};{};{}", weapNum, origin, newLevel,
                       sumField(bonusDamage, change.bonusDamage), sumField(bonusCrit, change.bonusCrit),
                       sumField(bonusStun, change.bonusStun), sumField(bonusDisarm, change.bonusDisarm),
                       sumField(bonusFly, change.bonusFly), sumField(bonusWeight, change.bonusWeight));
}

}  // namespace tb

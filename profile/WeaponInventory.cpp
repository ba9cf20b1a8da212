/*
 * Keeps the player's weapons in the profile as a list of record numbers, with each record's text
 * and fire level under keys built from its number. All ways of adding a weapon end in append,
 * which picks the number and writes the record, the list and the counter. Readers go the other
 * way: from the list or the equipped key to a number, from there to the text, and through
 * WeaponRecord::tryParse to a record. Each method reads the profile afresh, so a change made by
 * one is seen by the next.
 */
#include "profile/WeaponInventory.h"

#include "engine/prefs/PrefStore.h"
#include "profile/Profile.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>

namespace tb {

namespace {

// Empty pieces are dropped, so "3;;7;" gives "3" and "7", and an empty list gives nothing.
std::vector<std::string> splitList(std::string_view list) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string_view::npos) end = list.size();
        if (end > start) out.emplace_back(list.substr(start, end - start));
        // After the last piece this is one past the size, which ends the loop.
        start = end + 1;
    }
    return out;
}

// The whole text has to be a number: "7x", an empty text and a value too big for 64 bits all give
// none. The wide type lets a listed number above INT_MAX take part in the comparison in append.
std::optional<int64_t> asNumber(std::string_view s) {
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

// With "lastItem" 4 and items "2;9" the new record gets number 10, the list becomes "2;9;10" and
// "lastItem" 10. The text is stored as given, without being parsed.
WeaponInventory::Added WeaponInventory::append(std::string_view recordText) {
    // The next number is "lastItem" + 1. A hand-edited profile may hold a "lastItem" below a number
    // still listed; counting from the highest listed number too keeps such a record from being
    // overwritten. With a sound profile both are the same.
    Profile profile(prefs_);
    int64_t highest = profile.get(key::lastItem);
    std::string list = items();
    for (const std::string& entry : splitList(list))
        if (std::optional<int64_t> v = asNumber(entry)) highest = std::max(highest, *v);
    // One more than INT_MAX would not fit the int stored below, so the profile is left unchanged.
    if (highest >= INT_MAX) {
        spdlog::warn("weapons: no record number is left after {}; nothing added", highest);
        return {};
    }
    // A negative "lastItem" counts as 0 here, so numbers start at 1.
    int n = static_cast<int>(std::max<int64_t>(highest, 0) + 1);
    std::string key = std::to_string(n);

    list = list.empty() ? key : list + ";" + key;
    // The record is written before the list names it. The local variable does not get in the way
    // of key::record, since a name before :: is looked up only among namespaces and types.
    profile.set(key::record(key), recordText);
    profile.set(key::items, list);
    profile.set(key::lastItem, n);
    spdlog::debug("weapons: record {} = \"{}\"; items \"{}\"", n, recordText, list);
    return {n, false};
}

WeaponInventory::Added WeaponInventory::addPlain(int weapNum) {
    Added added = append(WeaponRecord::plain(weapNum).format());
    Profile profile(prefs_);
    // Equips the new weapon only when the equipped key is empty; a failed append equips nothing.
    if (added && profile.get(key::weapon).empty()) {
        profile.set(key::weapon, std::to_string(added.number));
        added.equipped = true;
    }
    return added;
}

WeaponInventory::Added WeaponInventory::create(std::string_view recordText) { return append(recordText); }

// Unlike addPlain this never equips, even when no weapon is equipped.
WeaponInventory::Added WeaponInventory::addFromChest(int weapNum) {
    return append(WeaponRecord::plain(weapNum).format());
}

// Removes every entry whose text equals the number, so "07" does not match "7". Only the list
// changes: the record's text, its fire level and the equipped key stay, and "lastItem" is not
// lowered, which keeps append from handing the number out again.
bool WeaponInventory::remove(std::string_view number) {
    std::string kept;
    bool found = false;
    for (const std::string& entry : splitList(items())) {
        if (entry == number) {
            found = true;
            continue;
        }
        if (!kept.empty()) kept += ';';
        kept += entry;
    }
    Profile(prefs_).set(key::items, kept);
    spdlog::debug("weapons: record {} {}; items \"{}\"", number, found ? "deleted" : "was not listed", kept);
    return found;
}

std::string WeaponInventory::items() const { return Profile(prefs_).get(key::items); }

int WeaponInventory::lastItem() const { return Profile(prefs_).get(key::lastItem); }

std::string WeaponInventory::equippedNumber() const { return Profile(prefs_).get(key::weapon); }

std::vector<std::string> WeaponInventory::numbers() const { return splitList(items()); }

std::vector<std::string> WeaponInventory::numbers(std::string_view items) { return splitList(items); }

std::string WeaponInventory::recordText(std::string_view number) const {
    return Profile(prefs_).get(key::record(number));
}

int WeaponInventory::fireLevel(std::string_view number) const { return Profile(prefs_).get(key::fireLevel(number)); }

// Keeps the order of the list. A record that does not parse is left out of the result but stays in
// the profile.
std::vector<WeaponInventory::Owned> WeaponInventory::owned(int catalogueSize) const {
    std::vector<Owned> out;
    for (const std::string& number : numbers()) {
        std::string why;
        if (auto record = WeaponRecord::tryParse(recordText(number), catalogueSize, &why))
            out.push_back({number, std::move(*record)});
        else
            spdlog::warn("weapons: profile key \"{}\" holds no usable weapon record ({}); left out", number,
                         why);
    }
    return out;
}

// Every writer stores well-formed records, so a reader that trusted them would do. A profile is a
// file a player can edit, though, so instead of trusting it this falls back to the starter weapon
// and says which key is damaged: a broken record must cost one weapon, never the whole game.
WeaponInventory::Equipped WeaponInventory::equipped(int catalogueSize) const {
    // The record stays unset on every early return below, which is how a caller recognises the
    // fallback; the number may be set all the same.
    Equipped out;
    out.number = equippedNumber();
    if (out.number.empty()) {
        spdlog::warn("weapons: profile key \"{}\" is empty; using catalogue weapon {}", key::weapon.name,
                     kStarterWeapon);
        return out;
    }
    std::string text = recordText(out.number);
    if (text.empty()) {
        spdlog::warn(
            "weapons: profile key \"{}\" names record \"{}\", which does not exist; using catalogue weapon "
            "{}",
            key::weapon.name, out.number, kStarterWeapon);
        return out;
    }
    std::string why;
    out.record = WeaponRecord::tryParse(text, catalogueSize, &why);
    if (!out.record) {
        spdlog::warn(
            "weapons: profile key \"{}\" (the equipped record) holds \"{}\": {}; using catalogue weapon {}",
            out.number, text, why, kStarterWeapon);
        return out;
    }
    // Read only once the record has parsed, so the fire level of a damaged record is not passed on
    // to the starter weapon.
    out.fireLevel = fireLevel(out.number);
    return out;
}

// Puts the starter weapon in place of an unset record; a caller that needs the number or fire
// level has to use equipped.
WeaponRecord WeaponInventory::equippedRecord(int catalogueSize) const {
    return equipped(catalogueSize).record.value_or(WeaponRecord::plain(kStarterWeapon));
}

}  // namespace tb

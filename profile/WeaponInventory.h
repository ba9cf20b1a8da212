#pragma once

#include "profile/WeaponRecord.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

class PrefStore;

// The player's owned weapons as the profile keeps them:
//   "items"     the record numbers in order of creation, joined by ";" ("1;2;4;7")
//   "lastItem"  the highest number ever handed out; it only grows, so numbers are never reused
//   "<n>"       the record of number n (see WeaponRecord)
//   "f<n>"      how many fire runes went into record n
//   "weapon"    the number of the equipped record
// (their keys: key::items, key::lastItem, key::record, key::fireLevel, key::weapon).
// Every operation that creates or deletes records is here, so the menu, the chest panel and the
// crafting screen all follow the same rules; they only add their own markers and views around them.
//
// Each operation starts from what the store holds now, never from a copy, so a record that a chest
// wrote while the menu was open is neither overwritten by the next new record nor dropped.
class WeaponInventory {
public:
    // The weapon a damaged profile plays with: the one every fresh profile starts with.
    static constexpr int kStarterWeapon = 1;

    explicit WeaponInventory(PrefStore& prefs) : prefs_(prefs) {}

    struct Added {
        int number = 0;          // the new record's number; 0 when nothing was added
        bool equipped = false;   // it became the equipped weapon
        explicit operator bool() const { return number != 0; }
    };

    // A plain copy of catalogue entry weapNum, equipped when nothing is equipped yet (the first
    // weapon of a fresh profile). Writes the record, then "items", then "lastItem", then "weapon".
    // The caller marks its items button and rebuilds its view. weapNum is not checked: every
    // caller has already paid for or been granted that weapon.
    Added addPlain(int weapNum);
    // A record made elsewhere (crafting), stored exactly as given. Never equips.
    Added create(std::string_view recordText);
    // A chest's weapon, straight into the store: no equipping, no marker, no view. Works where no
    // menu exists (in a match).
    Added addFromChest(int weapNum);
    // Takes number out of "items", keeping the order of the rest. The record's text and fire level
    // stay behind, unread. The caller hides the details panel, the tile and the equip button.
    // Returns whether the number was listed.
    bool remove(std::string_view number);

    std::string items() const;
    int lastItem() const;
    std::string equippedNumber() const;
    // The listed numbers in order; empty entries (a hand-edited list) are skipped.
    std::vector<std::string> numbers() const;
    // The same for a list held elsewhere (the menu's copy of "items").
    static std::vector<std::string> numbers(std::string_view items);
    std::string recordText(std::string_view number) const;
    // The record's fire level: each level adds 3 fire damage in a match.
    int fireLevel(std::string_view number) const;

    struct Owned {
        std::string number;
        WeaponRecord record;
    };
    // Every listed record that reads well. A damaged record is left out with a warning naming its
    // key, and the others are still shown.
    std::vector<Owned> owned(int catalogueSize) const;

    // The equipped weapon as a match takes it, read once and handed from the spawner to the raiser.
    struct Equipped {
        std::string number;                  // "weapon"
        std::optional<WeaponRecord> record;  // the stored record; none when it does not read
        int fireLevel = 0;                   // "f<number>"
        // The catalogue weapon to create: the record's, or kStarterWeapon without a record.
        int weapNum() const { return record ? record->weapNum : kStarterWeapon; }
    };
    // Any fault - "weapon" empty or naming no record, a record that does not read, an index outside
    // the catalogue - leaves `record` empty with a warning naming the key, so a damaged profile still
    // plays: catalogue weapon 1, raised by nothing of the record's.
    Equipped equipped(int catalogueSize) const;
    // The same for the details panel: the record, or a plain record of kStarterWeapon on any fault.
    WeaponRecord equippedRecord(int catalogueSize) const;

private:
    Added append(std::string_view recordText);
    PrefStore& prefs_;
};

}  // namespace tb

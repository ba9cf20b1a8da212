/*
 * Checks how owned weapons are kept as plain keys in a preference store. "items" lists record
 * numbers, "lastItem" counts the numbers given out, "weapon" holds the equipped number, and each
 * number is itself the key of a record's text, with its fire level under "f" plus the number. The
 * tests seed these keys through Profile, call the inventory and then read the store back, so they
 * fix the stored format as well as the results. Where a warning matters, the log capture must
 * exist before the read that causes it.
 */
#include "profile/WeaponInventory.h"

#include "engine/prefs/PrefStore.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using namespace tb;
using tb::test::LogCapture;

namespace {

// The catalogue size passed to the reading methods: indexes 0 to 31 are valid and 32 is the first
// one refused.
constexpr int kCatalogue = 32;

// A fresh in-memory profile with the given inventory keys already written.
struct Profile {
    // Must stay above the inventory: members are built in the order they are declared, and the
    // inventory is constructed from this store.
    std::unique_ptr<PrefStore> prefs = PrefStore::inMemory();
    WeaponInventory inventory{*prefs};

    // Empty strings and a zero counter leave their key unwritten, so Profile p; is a store without
    // inventory keys. The keys are written after the inventory has been built, so the tests need
    // it to read the store when a method is called, not in its constructor.
    Profile(const std::string& items = "", int lastItem = 0, const std::string& equipped = "") {
        if (!items.empty()) prefs->setString("items", items);
        if (lastItem) prefs->setInt("lastItem", lastItem);
        if (!equipped.empty()) prefs->setString("weapon", equipped);
    }
    std::string items() const { return prefs->getString("items"); }
};

// The returned flag tells whether the number was listed. Removing the only entry leaves an empty
// string.
TEST(WeaponInventory, DeleteTakesOneNumberOutOfTheList) {
    const struct {
        const char* items;
        const char* number;
        const char* after;
        bool found;
    } cases[] = {
        {"1;2;3;4", "3", "1;2;4", true},
        {"1;2", "1", "2", true},  // no leading ";"
        {"1;2", "2", "1", true},
        {"7", "7", "", true},
        {"1;2;4", "3", "1;2;4", false},
        {"1;12;2", "1", "12;2", true},  // whole entries only, not prefixes
        {"", "1", "", false},
        {";1;;2;", "2", "1", true},  // a hand-edited list loses its empty entries, nothing else
    };
    for (auto& c : cases) {
        // The counter is 12, no lower than any number in the lists, so even removing the last
        // entry gives no reason to change it.
        Profile p(c.items, 12);
        EXPECT_EQ(p.inventory.remove(c.number), c.found) << c.items << " - " << c.number;
        EXPECT_EQ(p.items(), c.after) << c.items << " - " << c.number;
        EXPECT_EQ(p.prefs->getInt("lastItem"), 12) << "deleting never lowers lastItem";
    }
}

// The new number comes from the counter, 4 + 1 = 5, and not from the list, whose highest number is
// 2 after the removal. Giving out 4 again would overwrite the kept record and hand its fire level
// of 2 to a different weapon.
TEST(WeaponInventory, DeletedRecordKeepsItsTextAndItsNumberIsNotReused) {
    Profile p("1;2;4", 4, "1");
    p.prefs->setString("4", "9;0;0;0;0;0;0;0;0");
    p.prefs->setInt("f4", 2);
    ASSERT_TRUE(p.inventory.remove("4"));
    EXPECT_EQ(p.prefs->getString("4"), "9;0;0;0;0;0;0;0;0");
    EXPECT_EQ(p.prefs->getInt("f4"), 2);
    auto added = p.inventory.addPlain(3);
    EXPECT_EQ(added.number, 5);
    EXPECT_EQ(p.items(), "1;2;5");
    EXPECT_EQ(p.prefs->getInt("lastItem"), 5);
    EXPECT_EQ(p.prefs->getString("4"), "9;0;0;0;0;0;0;0;0");
}

// In these rows the number is the counter plus one, whatever the list holds: "1;5" with a counter
// of 9 gives 10. The new weapon is equipped only if nothing was, so "2" stays equipped when 3 is
// added.
TEST(WeaponInventory, AddingWritesRecordListCounterAndEquipsOnlyTheFirst) {
    const struct {
        const char* what;
        const char* items;
        int lastItem;
        const char* equipped;
        int weapNum;
        const char* itemsAfter;
        int number;
        const char* equippedAfter;
    } cases[] = {
        {"fresh profile", "", 0, "", 1, "1", 1, "1"},
        {"empty list, old counter", "", 6, "", 17, "7", 7, "7"},
        {"something equipped", "1;2", 2, "2", 17, "1;2;3", 3, "2"},
        {"gap in the numbers", "1;5", 9, "1", 0, "1;5;10", 10, "1"},
    };
    for (auto& c : cases) {
        Profile p(c.items, c.lastItem, c.equipped);
        auto added = p.inventory.addPlain(c.weapNum);
        EXPECT_EQ(added.number, c.number) << c.what;
        EXPECT_EQ(added.equipped, std::string(c.equipped).empty()) << c.what;
        EXPECT_EQ(p.items(), c.itemsAfter) << c.what;
        EXPECT_EQ(p.prefs->getInt("lastItem"), c.number) << c.what;
        EXPECT_EQ(p.prefs->getString(std::to_string(c.number)), WeaponRecord::plain(c.weapNum).format())
            << c.what;
        EXPECT_EQ(p.prefs->getString("weapon"), c.equippedAfter) << c.what;
    }
}

// The key "1" is the record's number and the leading 1 in its text is the catalogue index. They
// are equal here by coincidence of the first number and the first weapon.
TEST(WeaponInventory, FirstStartGivesRecordOneOfWeaponOne) {
    Profile p;
    p.inventory.addPlain(1);
    EXPECT_EQ(p.items(), "1");
    EXPECT_EQ(p.prefs->getInt("lastItem"), 1);
    EXPECT_EQ(p.prefs->getString("1"), "1;0;0;0;0;0;0;0;0");
    EXPECT_EQ(p.prefs->getString("weapon"), "1");
}

// Both calls start from an empty profile, where addPlain would equip the weapon, so an empty
// "weapon" key shows that these paths leave it alone. Crafted text is stored unchanged, while a
// chest weapon becomes a plain record.
TEST(WeaponInventory, CraftedAndChestRecordsNeverEquip) {
    const struct {
        const char* what;
        bool crafted;
        const char* expectedText;
    } cases[] = {{"crafting", true, "23;crafted;7;-3;4;55;10;0;2"}, {"chest", false, "6;0;0;0;0;0;0;0;0"}};
    for (auto& c : cases) {
        Profile p;
        auto added =
            c.crafted ? p.inventory.create("23;crafted;7;-3;4;55;10;0;2") : p.inventory.addFromChest(6);
        EXPECT_EQ(added.number, 1) << c.what;
        EXPECT_FALSE(added.equipped) << c.what;
        EXPECT_EQ(p.prefs->getString("1"), c.expectedText) << c.what;
        EXPECT_EQ(p.items(), "1") << c.what;
        EXPECT_EQ(p.prefs->getString("weapon"), "") << c.what;
    }
}

// A chest opened while the menu is open writes through the store-only path; the purchase right
// after it must start from the store, so both records stay.
TEST(WeaponInventory, ChestThenPurchaseKeepsBothRecords) {
    Profile p("1;2", 2, "1");
    WeaponInventory chest(*p.prefs);
    // Built before the chest writes. If it kept the counter it could see now, 2, the purchase
    // would also get number 3 and replace the chest's record.
    WeaponInventory menu(*p.prefs);
    auto fromChest = chest.addFromChest(18);
    auto bought = menu.addPlain(20);
    EXPECT_EQ(fromChest.number, 3);
    EXPECT_EQ(bought.number, 4);
    EXPECT_EQ(p.items(), "1;2;3;4");
    EXPECT_EQ(p.prefs->getString("3"), "18;0;0;0;0;0;0;0;0");
    EXPECT_EQ(p.prefs->getString("4"), "20;0;0;0;0;0;0;0;0");
    auto crafted = menu.create("2;crafted;3;0;0;10;0;0;0");
    EXPECT_EQ(crafted.number, 5);
    EXPECT_EQ(p.items(), "1;2;3;4;5");
}

// A counter edited below a listed number must not let a new record overwrite a kept one.
TEST(WeaponInventory, CounterBelowAListedNumberDoesNotOverwrite) {
    Profile p("1;2;8", 3, "2");
    p.prefs->setString("8", "30;0;0;0;0;0;0;0;0");
    auto added = p.inventory.addPlain(4);
    // One above the larger of the counter and the highest listed number: max(3, 8) + 1 = 9.
    // Counting from 3 alone would give 4 now and reach 8 a few weapons later.
    EXPECT_EQ(added.number, 9);
    EXPECT_EQ(p.prefs->getString("8"), "30;0;0;0;0;0;0;0;0");
    EXPECT_EQ(p.items(), "1;2;8;9");
}

// The counter is at the largest 32-bit value, so adding one would overflow. The result must test
// false, and both the list and the counter must stay as they were.
TEST(WeaponInventory, NoNumberLeftAddsNothing) {
    Profile p("1", INT32_MAX, "1");
    EXPECT_FALSE(p.inventory.addPlain(4));
    EXPECT_EQ(p.items(), "1");
    EXPECT_EQ(p.prefs->getInt("lastItem"), INT32_MAX);
}

// Whatever is wrong with the equipped weapon, a match still gets one: weapon 1 without bonuses,
// and the log says which key is at fault.
TEST(WeaponInventory, EquippedRecordFallsBackOnAnyFault) {
    // A null record means that nothing is stored for the equipped number. The warning must then
    // name "weapon", the key that points nowhere; with a damaged record it must name the record's
    // own key.
    const struct {
        const char* what;
        const char* equipped;
        const char* record;    // stored under the key the equipped number names
        const char* keyInLog;  // the key the warning must name
    } cases[] = {
        {"wrong field count", "3", "5;0;0;0;0", "\"3\""},
        {"field not a number", "3", "5;0;zero;0;0;0;0;0;0", "\"3\""},
        {"index past the catalogue", "3", "32;0;0;0;0;0;0;0;0", "\"3\""},
        {"negative index", "3", "-4;0;0;0;0;0;0;0;0", "\"3\""},
        {"names no record", "9", nullptr, "\"weapon\""},
        {"empty weapon key", "", nullptr, "\"weapon\""},
    };
    for (auto& c : cases) {
        Profile p("1;3", 3, c.equipped);
        // Record number 1 is deliberately weapon 12 with bonuses, so the check can tell the
        // expected fallback, a plain weapon 1, from a fallback to the record numbered 1.
        p.prefs->setString("1", "12;0;4;4;4;4;4;4;4");
        if (c.record) p.prefs->setString(c.equipped, c.record);
        LogCapture log;
        WeaponRecord r = p.inventory.equippedRecord(kCatalogue);
        EXPECT_EQ(r.format(), "1;0;0;0;0;0;0;0;0") << c.what;
        EXPECT_NE(log.text().find(c.keyInLog), std::string::npos) << c.what << ": " << log.text();
        EXPECT_NE(log.text().find("warn"), std::string::npos) << c.what << ": " << log.text();
        // Reading never repairs or drops anything.
        EXPECT_EQ(p.items(), "1;3") << c.what;
        EXPECT_EQ(p.prefs->getString("1"), "12;0;4;4;4;4;4;4;4") << c.what;
    }
}

// A valid record comes back with its origin and its negative bonus intact, and an empty log shows
// that warnings are kept for faults.
TEST(WeaponInventory, EquippedRecordReadsASoundProfileQuietly) {
    Profile p("1;3", 3, "3");
    p.prefs->setString("3", "23;crafted;7;-3;4;55;10;0;2");
    LogCapture log;
    EXPECT_EQ(p.inventory.equippedRecord(kCatalogue).format(), "23;crafted;7;-3;4;55;10;0;2");
    EXPECT_EQ(log.text(), "");
}

// One damaged record hides only itself from the inventory.
TEST(WeaponInventory, OwnedListSkipsDamagedRecordsOnly) {
    // Record 1 uses index 0, the lowest valid one, and must be kept. Record 2 is not a record at
    // all, and record 3 has index 40 in a catalogue of 32. The result keeps list order, so numbers
    // 1 and 4 remain, while "items" still lists all four.
    Profile p("1;2;3;4", 4, "1");
    p.prefs->setString("1", "0;0;0;0;0;0;0;0;0");
    p.prefs->setString("2", "garbage");
    p.prefs->setString("3", "40;0;0;0;0;0;0;0;0");
    p.prefs->setString("4", "23;crafted;7;-3;4;55;10;0;2");
    LogCapture log;
    auto owned = p.inventory.owned(kCatalogue);
    ASSERT_EQ(owned.size(), 2u);
    EXPECT_EQ(owned[0].number, "1");
    EXPECT_EQ(owned[1].number, "4");
    EXPECT_TRUE(owned[1].record.crafted());
    EXPECT_NE(log.text().find("\"2\""), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("\"3\""), std::string::npos) << log.text();
    EXPECT_EQ(p.items(), "1;2;3;4");
}

// The level is stored apart from the record text, under "f2" for number 2. A number without such a
// key reads as level 0.
TEST(WeaponInventory, FireLevelIsTheRecordsOwnKey) {
    Profile p("1;2", 2, "1");
    p.prefs->setInt("f2", 3);
    EXPECT_EQ(p.inventory.fireLevel("2"), 3);
    EXPECT_EQ(p.inventory.fireLevel("1"), 0);
}

}  // namespace

// The weapon details panel: a touched record's statistics as the match will have them, the delete
// button that the equipped record cannot use, and a record that cannot be shown.

#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "menu/itemSelected.h"
#include "tests/menu/MenuFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace tb;
using tb::test::LogCapture;
using tb::test::MenuWorld;

namespace {

// The path starts at the panel, so a text is looked up under itemsCharacteristics. The object must
// carry a TextMesh, because the result is dereferenced unchecked.
std::string textOf(MenuWorld& m, const std::string& name) {
    return m.find("itemsCharacteristics/" + name).GetComponent<TextMesh>()->text;
}

// Sends the message straight to the panel with no tile touched. The argument is the record's
// profile key as text, so "2" selects the record stored under "2".
void select(MenuWorld& m, const std::string& number) { m.find("itemsCharacteristics").SendMessage("SetSelected", number); }

// Every catalogue entry of the fixture: damage 10 + index, critical chance 5, disarm 3, stun 1,
// life steal 2, fire 4, mass 0.6, drag 0.003.
TEST(itemSelectedPanel, ShowsEveryStatisticAsTheMatchWillHaveIt) {
    // A record has nine fields split by semicolons: the first is the catalogue index, the third
    // the level, and the later ones adjust the entry's statistics. In the crafted row, index 7
    // gives damage 17 and -3 makes it 14, critical 5 + 4 is 9%, and stun 15 reads as x 1.15. Drag
    // 0.003 - 0.005 would be negative and stops at 0.001, while mass 0.6 + 0.2 is shown times ten
    // as 8.
    const struct {
        const char* what;
        const char* record;
        int fireLevel;
        // Only the texts listed here are compared, so a row can name just the statistics it is
        // about.
        std::map<std::string, std::string> shows;
    } cases[] = {
        {"a plain record", "5;0;0;0;0;0;0;0;0", 0,
         {{"t_weapName", "W5"}, {"t_weaponLevel", "0"}, {"t_dmg", "15"}, {"t_crit", "5%"}, {"t_stun", "x 1"},
          {"t_disarm", "3%"}, {"t_fly", "0.003"}, {"t_weight", "6"}, {"t_fireDmg", "7"}, {"t_lifeSteal", "2%"}}},
        {"a crafted record, drag held at its floor, one fire level", "7;crafted;7;-3;4;15;10;-5;2", 1,
         {{"t_weaponLevel", "7"}, {"t_dmg", "14"}, {"t_crit", "9%"}, {"t_stun", "x 1.15"}, {"t_disarm", "13%"},
          {"t_fly", "0.001"}, {"t_weight", "8"}, {"t_fireDmg", "11"}, {"t_lifeSteal", "2%"}}},
        {"the level exactly as stored, two fire levels", "2;0;+12;5;0;0;0;0;0", 2,
         {{"t_weaponLevel", "+12"}, {"t_dmg", "17"}, {"t_fireDmg", "17"}}},
        {"water runes: less drag, more weight", "3;0;2;0;0;0;0;-1;1", 0, {{"t_fly", "0.002"}, {"t_weight", "7"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MenuWorld m;
        m.returning({.items = "1;2", .lastItem = 2, .weapon = "1"});
        m.prefs().setString("2", c.record);
        // The fire level is kept outside the record, under "f" followed by the record's number.
        m.prefs().setInt("f2", c.fireLevel);
        m.start({.catalogue = true});
        m.frames(1);
        select(m, "2");
        // Panel and legend swap places by position: the shown one stands at its origin and the
        // other is moved 999 units away.
        EXPECT_EQ(m.find("itemsCharacteristics").localPosition(), glm::vec3(0));
        EXPECT_EQ(m.find("helpLegend").position(), glm::vec3(999, 999, 999));
        for (const auto& [text, value] : c.shows) EXPECT_EQ(textOf(m, text), value) << text;
    }
}

// The equipped record cannot be deleted: its delete button is grey and untagged, so a tap does
// nothing; any other record's is red and deletes it.
TEST(itemSelectedPanel, TheDeleteButtonIsOffForTheEquippedRecordOnly) {
    const struct {
        const char* selected;
        const char* tag;
        Color colour;
        const char* itemsAfterTap;
    } cases[] = {{"1", "Untagged", {0.5f, 0.5f, 0.5f, 1}, "1;2"}, {"2", "Button", {1, 0, 0, 1}, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        MenuWorld m;
        m.returning({.items = "1;2", .lastItem = 2, .weapon = "1"});
        m.prefs().setString("1", "1;0;0;0;0;0;0;0;0");
        m.prefs().setString("2", "4;0;0;0;0;0;0;0;0");
        m.start({.catalogue = true});
        m.frames(1);
        // The tile takes the record's number as its name, so the tap by that name finds it.
        m.find("tile7").setName(c.selected);
        m.tap(c.selected);
        Object& remove = m.find("b_delete");
        EXPECT_EQ(remove.tag, c.tag);
        EXPECT_EQ(remove.GetComponent<SpriteRenderer>()->color, c.colour);
        m.tap("b_delete");
        EXPECT_EQ(m.prefs().getString("items"), c.itemsAfterTap);
    }
}

// The rows fail in different ways: no selection, three fields instead of nine, index 77, a text
// where the level belongs, and a number with no record. In the last row record "2" is sound, so
// the warning must name the selected key "9".
TEST(itemSelectedPanel, NothingSelectedOrNothingToShowHidesThePanelAndNamesTheKey) {
    const struct {
        const char* selected;
        const char* record;  // stored under "2"
        const char* logged;  // empty: no warning
    } cases[] = {{"", "4;0;0;0;0;0;0;0;0", ""},
                 {"2", "4;0;0", "profile key \"2\""},
                 {"2", "77;0;0;0;0;0;0;0;0", "profile key \"2\""},
                 {"2", "4;0;abc;0;0;0;0;0;0", "profile key \"2\""},
                 {"9", "4;0;0;0;0;0;0;0;0", "profile key \"9\""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.selected) + " " + c.record);
        MenuWorld m;
        m.returning({.items = "1;2", .lastItem = 2, .weapon = "1"});
        m.prefs().setString("2", c.record);
        m.start({.catalogue = true});
        m.frames(1);
        select(m, "1");  // something shown before
        m.prefs().setString("1", "1;0;0;0;0;0;0;0;0");
        // Capturing starts after the first selection, so only messages from the selection under
        // test are searched.
        LogCapture log;
        select(m, c.selected);
        EXPECT_EQ(m.find("itemsCharacteristics").localPosition(), glm::vec3(999, 999, 0));
        EXPECT_EQ(m.find("helpLegend").localPosition(), glm::vec3(0));
        if (*c.logged) EXPECT_TRUE(log.has(c.logged)) << log.text();
        EXPECT_EQ(m.prefs().getString("2"), c.record) << "left as it was";
    }
}

// Fractions are cut to six significant digits, so 123456.7 reads 123457 and the rounding error of
// 0.03f - 0.005f disappears. Large whole values are written out without an exponent; 2147483647
// has no exact float and becomes 2147483648 before it is formatted.
TEST(itemSelectedPanel, NumbersReadAsTheGeneralFormatWrites) {
    const std::pair<float, const char*> cases[] = {{12.5f, "12.5"}, {0.15f, "0.15"}, {1.15f, "1.15"}, {0.025f, "0.025"},
                                                   {0.03f - 0.005f, "0.025"}, {15, "15"}, {-3, "-3"},
                                                   {123456.7f, "123457"}, {2147483647.f, "2147483648"}};
    for (auto [value, text] : cases) EXPECT_EQ(itemSelected::shown(value), text) << value;
}

}  // namespace

// The weapons tab's grid: one tile per owned record that can be shown, five a row and four rows in
// view, the tier's tint, the equipped and selected frames, scrolling by rows; and what a profile
// edited by hand does to it.

#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "menu/ItemsGrid.h"
#include "menu/Menu.h"
#include "profile/WeaponCollector.h"
#include "tests/menu/ItemsSession.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace tb;
using tb::test::ItemsSession;
using tb::test::LogCapture;

namespace {

Object* tileOf(ItemsSession& s, const std::string& number) { return ItemsGrid::tile(s.world(), number); }

glm::vec2 offsetOf(ItemsSession& s, const std::string& number) {
    return glm::vec2(tileOf(s, number)->position() - s.find("itemsView").position());
}

Color tintOf(ItemsSession& s, const std::string& number) {
    return tileOf(s, number)->findChild("tint")->GetComponent<SpriteRenderer>()->color;
}

TEST(ItemsGridLayout, FiveARowFourRowsInViewAndEveryOtherTileBelowTheGrid) {
    const struct {
        int count, firstRow, index;
        glm::vec2 at;
    } cases[] = {
        {20, 0, 0, {0.001f, 0.001f}},  {20, 0, 1, {1.501f, 0.001f}}, {20, 0, 4, {6.001f, 0.001f}},
        {20, 0, 5, {0, -1.499f}},      // a new row starts at 0, not 0.001
        {20, 0, 19, {6, -4.499f}},     {21, 0, 20, {0, -999}},      {40, 0, 39, {6, -999}},
        // Scrolled one row: the sixth tile takes the first place, the first goes below.
        {30, 1, 0, {0, -999}},         {30, 1, 5, {0.001f, 0.001f}}, {30, 1, 20, {0, -4.499f}},
        {30, 1, 24, {6, -4.499f}},     {30, 1, 25, {0, -999}},      {30, 2, 29, {6, -4.499f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " tiles from row " << c.firstRow << ", tile " << c.index);
        std::vector<glm::vec2> at = ItemsGrid::layout(c.count, c.firstRow);
        ASSERT_EQ(at.size(), static_cast<size_t>(c.count));
        EXPECT_NEAR(at[c.index].x, c.at.x, 1e-4);
        EXPECT_NEAR(at[c.index].y, c.at.y, 1e-4);
    }
    const std::pair<int, int> lastRows[] = {{0, 0}, {20, 0}, {21, 1}, {25, 1}, {26, 2}, {200, 36}};
    for (auto [count, row] : lastRows) EXPECT_EQ(ItemsGrid::lastFirstRow(count), row) << count << " tiles";
}

// Every record that reads gets its tile, with the catalogue entry's picture and its tier's colour;
// one that does not is left out, named in the log, and stays in the profile exactly as it was,
// through equipping and deleting other records.
TEST(ItemsGridTiles, EachReadableRecordIsATileInItsTiersColourAndAHandEditedOneIsSkipped) {
    const std::optional<Color> templateColour;  // a common weapon keeps the tile's own colour
    const Color blue{0, 0.5f, 1, 0.3f}, magenta{1, 0, 1, 0.3f}, red{1, 0, 0, 0.3f}, orange{1, 0.5f, 0, 0.3f};
    const struct {
        const char* number;
        const char* record;  // null: no such key
        bool shown;
        std::optional<Color> tint;
    } cases[] = {
        {"2", "14;0;0;0;0;0;0;0;0", true, templateColour},
        {"3", "15;0;0;0;0;0;0;0;0", true, blue},
        {"4", "21;0;0;0;0;0;0;0;0", true, magenta},
        {"5", "24;0;3;0;0;0;0;0;0", true, magenta},
        {"6", "25;0;0;0;0;0;0;0;0", true, red},
        {"7", "22;crafted;7;-3;4;55;10;0;2", true, orange},
        {"8", "5;0;0", false, {}},                        // three fields, not nine
        {"9", "99;0;0;0;0;0;0;0;0", false, {}},           // outside the catalogue
        {"10", "-1;0;0;0;0;0;0;0;0", false, {}},
        {"11", "5;0;abc;0;0;0;0;0;0", false, {}},          // a level that is no number
        {"12", "5;0;1e9;0;0;0;0;0;0", false, {}},
        {"13", nullptr, false, {}},                        // listed, never written
        {"14", "31;0;1000000000;0;0;0;0;0;0", true, red},  // a huge level still reads
    };
    ItemsSession s;
    ItemsSession::Keys keys = {{"items", "1;2;3;4;5;6;7;8;9;10;11;12;13;14"}, {"lastItem", 14}};
    for (const auto& c : cases)
        if (c.record) keys.push_back({c.number, c.record});
    LogCapture log;
    s.openItems(keys);

    WeaponCollector* catalogue = WeaponCollector::find(s.world());
    ASSERT_TRUE(catalogue);
    int place = 1;  // record 1, the starter, has the first place
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        ASSERT_EQ(tileOf(s, c.number) != nullptr, c.shown) << log.text();
        if (!c.shown) {
            EXPECT_TRUE(log.has(std::string("profile key \"") + c.number + "\"")) << "the log names the key";
            continue;
        }
        // No gaps where a record was skipped.
        glm::vec2 want = ItemsGrid::layout(place + 1, 0)[static_cast<size_t>(place)];
        ++place;
        EXPECT_NEAR(offsetOf(s, c.number).x, want.x, 1e-4);
        EXPECT_NEAR(offsetOf(s, c.number).y, want.y, 1e-4);
        int weapNum = std::stoi(c.record);
        EXPECT_EQ(tileOf(s, c.number)->GetComponent<SpriteRenderer>()->sprite, catalogue->entry(weapNum)->picture);
        if (c.tint) EXPECT_EQ(tintOf(s, c.number), *c.tint);
        else EXPECT_EQ(tintOf(s, c.number), tintOf(s, "1")) << "as the starter's common tile";
    }

    // Equip one, delete another: the damaged records are never written back.
    s.tap("3");
    s.tap("b_equip");
    EXPECT_EQ(s.textKey("weapon"), "3");
    s.tap("4");
    s.tap("b_delete");
    EXPECT_FALSE(tileOf(s, "4"));
    EXPECT_EQ(s.textKey("items"), "1;2;3;5;6;7;8;9;10;11;12;13;14");
    for (const auto& c : cases)
        if (!c.shown) EXPECT_EQ(s.textKey(c.number), c.record ? c.record : "") << c.number;
}

TEST(ItemsGridScroll, MoreThanFourRowsScrollByRowsAndTheFramesGoWithTheirTiles) {
    ItemsSession s;
    ItemsSession::Keys keys = {{"lastItem", 23}};
    std::string items = "1";
    for (int i = 2; i <= 23; ++i) {
        items += ";" + std::to_string(i);
        keys.push_back({std::to_string(i), std::to_string(i % 15) + ";0;0;0;0;0;0;0;0"});
    }
    keys.push_back({"items", items});
    s.openItems(keys);
    auto arrow = [&](const char* name) { return s.find(name).tag; };
    Menu& menu = *s.find("Menu").GetComponent<Menu>();

    EXPECT_TRUE(s.find("itemsScroll").activeSelf());
    EXPECT_EQ(arrow("b_itemsUp"), "Untagged") << "already at the top";
    EXPECT_EQ(arrow("b_itemsDown"), "Button");
    EXPECT_EQ(s.text("t_itemsRows"), "1-20\n/ 23");
    EXPECT_NEAR(offsetOf(s, "21").y, -999, 1e-3);
    s.tap("7");
    EXPECT_EQ(s.find("pickItem").position(), tileOf(s, "7")->position());

    s.tap("b_itemsDown");
    EXPECT_EQ(menu.itemsRow, 1);
    EXPECT_NEAR(offsetOf(s, "6").x, 0.001f, 1e-4);
    EXPECT_NEAR(offsetOf(s, "6").y, 0.001f, 1e-4);
    EXPECT_NEAR(offsetOf(s, "21").y, -4.499f, 1e-4);
    EXPECT_NEAR(offsetOf(s, "1").y, -999, 1e-3);
    EXPECT_EQ(s.find("weapSelect").position(), tileOf(s, "1")->position()) << "the equipped frame went with its tile";
    EXPECT_EQ(s.find("pickItem").position(), tileOf(s, "7")->position());
    EXPECT_EQ(arrow("b_itemsDown"), "Untagged") << "the last row is in view";
    EXPECT_EQ(arrow("b_itemsUp"), "Button");
    EXPECT_EQ(s.text("t_itemsRows"), "6-23\n/ 23");
    s.tap("21");
    EXPECT_EQ(menu.selectedItem, "21") << "a tile scrolled into view can be touched";

    // Deleting until everything fits puts the grid back at the top and hides the arrows.
    for (const char* n : {"21", "22", "23"}) {
        s.tap(n);
        s.tap("b_delete");
    }
    EXPECT_EQ(menu.itemsRow, 0);
    EXPECT_FALSE(s.find("itemsScroll").activeSelf());
    EXPECT_EQ(arrow("b_itemsUp"), "Untagged");
    EXPECT_EQ(arrow("b_itemsDown"), "Untagged");
}

}  // namespace

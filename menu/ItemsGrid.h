#pragma once

#include <glm/vec2.hpp>

#include <string_view>
#include <vector>

namespace tb {

class Menu;
class Object;
class World;

// The inventory grid of the items screen's weapons tab: under "itemsView", one tile (a copy of the
// menu's itemPrefab) per owned record, named after its record number, with the weapon's picture
// and its tier's tint; "weapSelect" frames the equipped tile. Five tiles a row, four rows in view.
// The grid scrolls by whole rows (Menu::itemsRow, moved by "b_itemsUp" and "b_itemsDown" inside
// "itemsScroll"); tiles of rows out of view stand 999 units below the grid, where no touch reaches
// them, as every tile from the twenty-first on does while the grid shows its first rows.
//
// The child "empty" of "itemsView" is never removed. A record that cannot be shown (not nine
// fields, a field that is no whole number, a catalogue index outside the catalogue) gets no tile
// and a warning naming its profile key; the record itself is left as it is.
class ItemsGrid {
public:
    static constexpr int kColumns = 5;
    static constexpr int kRowsInView = 4;
    static constexpr float kOutOfView = -999;

    // The offset from "itemsView" of each of `count` tiles, in list order, when row `firstRow` is
    // the top row in view: the first tile in view at 0.001, 0.001, each next one 1.5 to the right,
    // a new row 1.5 lower at x 0 once x passes 7, and y -999 once a row would start below -5. Rows
    // above firstRow are at y -999 too.
    static std::vector<glm::vec2> layout(int count, int firstRow);
    // The highest first row that still fills the view: 0 while every row fits.
    static int lastFirstRow(int count);

    // Destroys every tile and makes one for each record listed in menu.items, then place().
    static void rebuild(Menu& menu);
    // Puts the tiles where menu.itemsRow (kept within the rows there are) has them, the frames on
    // the equipped and the selected tile, and switches the scroll arrows: shown only when there are
    // more rows than fit, each tagged "Button" while it can move the grid, faded and "Untagged"
    // otherwise.
    static void place(Menu& menu);

    // The live tile of record `number` (not one that is being destroyed), or null.
    static Object* tile(World& world, std::string_view number);
    // The live tiles in list order.
    static std::vector<Object*> tiles(World& world);
};

}  // namespace tb

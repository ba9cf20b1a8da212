#pragma once

#include "engine/core/Component.h"

#include <string>

namespace tb {

template <class T> class TypeBuilder;

// The details panel of the weapons tab, on "itemsCharacteristics": the touched weapon's name, level
// and statistics as a match will have them, filled by "SetSelected" with a record number (the menu
// on a touched tile, the upgrade panel after every upgrade) and hidden by "SetSelected" with an
// empty text. Its texts are its own children, found by name: "t_weapName", "t_weaponLevel",
// "t_dmg", "t_crit", "t_stun", "t_disarm", "t_fly", "t_weight", "t_fireDmg", "t_lifeSteal". While
// it is hidden "helpLegend" explains the tab. It also switches the delete button "b_delete": grey
// and "Untagged" for the equipped record, which cannot be deleted, red and "Button" otherwise.
class itemSelected : public Component {
public:
    static void Describe(TypeBuilder<itemSelected>& t);

    // A record that cannot be shown (missing, not nine fields, a catalogue index outside the
    // catalogue) hides the panel as an empty text does, with a warning naming its profile key.
    void SetSelected(std::string ss);

    // A statistic as the panel prints it: up to six significant digits without trailing zeros
    // (12.5, 0.15, 0.025), whole numbers from a million on in full.
    static std::string shown(float value);

private:
    void hide();
};

}  // namespace tb

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace tb {

template <class T>
class TypeBuilder;

// One weapon offer of the shop's weapon page, for gems. Its object shows the weapon's picture
// (its own SpriteRenderer) over the child "bgWeapon", which takes the tier tint; its child button
// "b_buyWeap" buys it through the menu's dispatch. Optional children "t_weapName" and "t_tier"
// show the weapon's name and tier. Bought, the offer is gone until the menu is opened again.
class itemShopWeapon : public Component {
public:
    static void Describe(TypeBuilder<itemShopWeapon>& t);

    std::string
        prefsName;     // the profile key with this offer's catalogue index: "weaponShop1" to "weaponShop4"
    ObjRef textPrice;  // scene: its text shows the price
    int price = 0;     // gems, from the catalogue
    int weapNum = 0;   // the catalogue index offered
    ObjRef sdwWeapon;  // the child "bgWeapon"

    // Buys the offer when "gem" covers the price: the gems are spent, a plain record of the weapon
    // is added through the menu (marked as new, not equipped), and the offer goes.
    void BuyItem();

    // Before the first frame: the offer as its key says. An index the catalogue does not hold (a
    // hand-edited profile) hides the offer, with a warning naming the key; nothing is written.
    void Start() override;
    // The price turns red while the player's gems do not cover it.
    void Update() override;

private:
    bool shown_ = false;  // Start found a weapon to offer
};

}  // namespace tb

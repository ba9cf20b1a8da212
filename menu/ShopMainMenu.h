#pragma once

#include "engine/core/Component.h"

namespace tb {

template <class T>
class TypeBuilder;
class Profile;
class Random;

// The shop's weapon page: draws its four weapon offers anew on the first menu visit of each day
// of the month, into "weaponShop1" to "weaponShop4", which each offer (itemShopWeapon) reads.
class ShopMainMenu : public Component {
public:
    static void Describe(TypeBuilder<ShopMainMenu>& t);

    // Offer 1 comes from the common weapons, offer 2 from index 5 on, offers 3 and 4 from the
    // rare ones on; all reach the catalogue's last entry except offer 1. Offers may repeat.
    static constexpr int kFirstOfferEnd = 15;  // offer 1: 0 to 14
    static constexpr int kSecondOfferFrom = 5;
    static constexpr int kRareFrom = 15;

    // The four offers' catalogue indexes, drawn into "weaponShop1" to "weaponShop4".
    static void drawOffers(Profile profile, Random& random, int catalogueSize);

    // When created, so before any offer's first frame: the draw, when the stored day
    // ("weaponChange") is not today's day of the month.
    void Awake() override;
};

}  // namespace tb

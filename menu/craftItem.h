#pragma once

#include "engine/core/Component.h"
#include "profile/ProfileKeys.h"
#include "profile/WeaponRecord.h"

#include <array>
#include <utility>

#include <optional>
#include <string>

namespace tb {

template <class T>
class TypeBuilder;
class Random;

// One recipe tile of the craft tab (tag "CraftItem", with a collider): what it costs and what it
// makes, all set in the scene. A weapon recipe makes a crafted record of catalogue weapon
// `identificator` with random bonuses; a resource recipe adds 1 to the profile counter named by
// `identificator`. The tile's children "picture", "t_name" and "bg" show the product; a weapon
// recipe fills them from the catalogue (picture, name, tier tint).
class craftItem : public Component {
public:
    static void Describe(TypeBuilder<craftItem>& t);

    bool targetFirst = false;  // selected when the screen opens; one tile of the screen has it
    bool itsResource = false;  // makes one unit of a counter instead of a weapon
    std::string
        identificator;  // a weapon recipe's catalogue index in decimal, or a resource recipe's profile key
    // What one craft uses of each craft resource, of gold and of gems.
    int wood = 0, iron = 0, rock = 0, powder = 0, lava = 0, diamond = 0;
    int gold = 0, gem = 0;
    bool canCreate = false;  // the last check found every amount in stock

    // The crafted record's random values, whole numbers with both bounds included, drawn in this
    // order: level, damage, critical chance, stun (hundredths), disarm, weight (tenths). The fly
    // bonus is always 0.
    static constexpr int kLevelMin = 2, kLevelMax = 11;
    static constexpr int kDamageMin = -5, kDamageMax = 20;
    static constexpr int kCritMin = 0, kCritMax = 10;
    static constexpr int kStunMin = 10, kStunMax = 109;
    static constexpr int kDisarmMin = 0, kDisarmMax = 10;
    static constexpr int kWeightMin = 0, kWeightMax = 9;
    // A crafted record of catalogue weapon weapNum with those values drawn.
    static WeaponRecord craftedRecord(int weapNum, Random& random);

    // The craft tab's texts show each need against the stock ("12 / 30"), green when covered and
    // red when not; the craft button "b_craftItem" is green and tagged "Button" only when all are.
    // "t_craftName" shows the product's name from the tile.
    void UpdateResourceView();
    // Pays the recipe and makes its product, then checks the stock again. Only the button's tag
    // guards the price. A weapon recipe whose index is not in the catalogue makes and takes nothing.
    void CraftThisItem();

    // The catalogue index a weapon recipe makes: identificator in decimal, within 0..catalogueSize-1.
    static std::optional<int> weaponIndex(const std::string& identificator, int catalogueSize);

    // Before the first frame: the product shown, and the first recipe selected.
    void Start() override;

private:
    void showProduct();
    // The six craft resources with this recipe's amounts, in the order the tab lists them.
    std::array<std::pair<IntKey, int>, 6> resourceNeeds() const;
};

}  // namespace tb

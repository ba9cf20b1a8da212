#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tb {

template <class T>
class TypeBuilder;
class World;

// The chest opening panel, made from a template by whoever earned or sold the chest (the shop and
// the calendar in the menu, the new-weapon bonus of a story victory). The creator sets chestType
// and, where it has one, chestAmount right after creating it. 1.5 s later the chest opens once:
// a resource chest pays through its GetResources panel, a weapon chest shows and hands out one
// weapon; the chest picture then slides down out of view.
class ChestAnimOpen : public Component {
public:
    static void Describe(TypeBuilder<ChestAnimOpen>& t);

    ObjRef ChestAnim;    // the chest picture that slides away
    ObjRef GetResorces;  // the resource panel, with GetResources
    ObjRef GetWeapon;    // the weapon picture, with a SpriteRenderer
    float timer = 0;     // seconds since the panel appeared
    // What the chest holds: 1 craft resources, 2 runes, 3 gems, 4 a scroll, 0 nothing (the empty
    // panel); -1 and -2 a drawn weapon; -20, -21, -105, -110 a set weapon (see defaultAmount).
    int chestType = 0;
    int chestAmount = 0;  // 0: the type's default amount
    int step = 0;         // 1 once opened

    static constexpr float kOpenAfter = 1.5f;
    static constexpr float kSlideSpeed = 25.f;  // units per second

    // The amount a chest of this type holds when its creator gave none; 0 for the set weapons.
    static int defaultAmount(int chestType);
    // Whether a chest of this type opens as something (the table above); 0, the empty panel, is one.
    static bool isKnownType(int chestType);

    // Sets chestAmount only while it is still 0. Nothing in the game calls it.
    void SetAmount(int am);
    // A drawn weapon through the menu ("Menu"), so it needs the menu scene: an index 0..maxWeap-1,
    // except that a bound of exactly 21 draws 7..20 instead.
    void NewWeapon(int maxWeap);
    // Catalogue entry maxWeap itself, straight into the profile: works in a match as in the menu.
    void NewWeaponBonus(int maxWeap);
    // The store-only record add (WeaponInventory::addFromChest).
    void AddWeaponItemHere(int numItem);

    // The picture ("weap2" child's sprite) of catalogue entry index of the scene's catalogue;
    // empty when the scene has no catalogue or no such entry.
    static SpriteRef cataloguePicture(World& world, int index);

    // Before the first frame: the panel and the weapon picture hidden.
    void Start() override;
    void Update() override;

private:
    void open();
    void showWeapon(int index);
};

}  // namespace tb

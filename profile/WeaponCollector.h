#pragma once

#include "engine/content/ContentProblem.h"
#include "engine/core/AssetRefs.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "profile/WeaponStats.h"

#include <optional>
#include <string>
#include <vector>

namespace tb {

template <class T> class TypeBuilder;
class World;
struct SceneAsset;

// The weapon catalogue, on the scene object "_WeaponCollector" of every scene that shows, sells,
// hands out or spawns weapons. A weapon is known everywhere by its index in Weapons. Data only:
// both lists are set in content, no code writes them.
//
// The order is the game's balance: fixed index ranges hand weapons out (0-14 common, 15-20 rare,
// 21-24 epic, 25 and up legendary; the first weapon of a fresh profile is 1, the promo code's 17).
// The content check refuses a catalogue of fewer than kMinimumSize entries, lists of different
// lengths, and entries without a WeaponMain, a Rigidbody2D or a "weap2" child with a sprite.
class WeaponCollector : public Component {
public:
    static void Describe(TypeBuilder<WeaponCollector>& t);

    static constexpr const char* kObjectName = "_WeaponCollector";
    // The ranges other screens draw from reach index 24.
    static constexpr int kMinimumSize = 25;

    std::vector<PrefabRef> Weapons;   // entry i: the weapon object a match creates
    std::vector<int> weaponPrice;     // entry i: its price in gems in the shop

    int size() const { return static_cast<int>(Weapons.size()); }

    // The scene's catalogue, looked up by name each time (it is not kept across frames); null when
    // the scene has none.
    static WeaponCollector* find(const World& world);

    // What a screen shows of catalogue entry `index` without creating it in the scene: its name, its
    // statistics as the entry declares them (critDamage without the 1.5 a weapon adds when it
    // starts in a match) and its picture, the sprite of its child "weap2". Raise them with
    // WeaponRecord::inMatch for an owned copy. None for an index outside the catalogue or an empty
    // entry. A template entry is built once, off-scene and without callbacks, and remembered.
    struct Entry {
        std::string weaponName;
        WeaponStats stats;
        SpriteRef picture;
    };
    std::optional<Entry> entry(int index) const;

    // The tiers by catalogue index; the order of the entries decides what each one is.
    enum class Tier { Common, Rare, Epic, Legendary };
    static Tier tierOf(int index);  // 0-14, 15-20, 21-24, 25 and up
    // The tint drawn over the backing of a weapon's picture (inventory tiles, shop offers, craft
    // recipes), alpha 0.3 so the backing shows through: none for a common weapon, whose backing
    // keeps its own colour; blue, magenta, red for rare, epic, legendary.
    static std::optional<Color> tierTint(int index);
    // Instead of the tier's tint on an inventory tile of a crafted record, whatever its index.
    static constexpr Color kCraftedTint{1, 0.5f, 0, 0.3f};

    // The content check's rule for a scene that holds a catalogue (see addSceneRule): the faults
    // named above, each reported once at the collector's component in the file that defines it.
    static void checkScene(World& world, const SceneAsset& scene, std::vector<ContentProblem>& problems);

private:
    mutable std::vector<std::optional<Entry>> builtTemplates_;  // by index; content never changes them
};

}  // namespace tb

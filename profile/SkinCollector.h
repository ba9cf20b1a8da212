#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace tb {

template <class T> class TypeBuilder;
class Object;
class PrefStore;
class World;
struct ContentProblem;
struct SceneAsset;

// The skin catalogue. Seven parallel lists set in the scene; entry i of each describes skin i, and
// a skin is known everywhere by that index. Data only: it lives on the object "_SkinCollector" of
// every scene that shows fighters or the skins screen, and users look it up by that name each time.
class SkinCollector : public Component {
public:
    static void Describe(TypeBuilder<SkinCollector>& t);

    std::vector<int> skinPrice;         // gold
    std::vector<SpriteRef> head;        // on every sprite under the fighter's part "HEAD"; its length is the skin count
    std::vector<SpriteRef> body;        // on the body "_BodyMain" itself
    std::vector<SpriteRef> hand;        // on every sprite under "HAND": both hands share it
    std::vector<SpriteRef> leg;         // on every sprite under "FOOT": both legs share it
    std::vector<std::string> skinName;  // shown under the skin on the skins screen
    std::vector<int> hpBonus;           // health added each time the skin is put on a fighter

    static constexpr const char* kObjectName = "_SkinCollector";
    // Bot set-up hands out the fixed skins 0 to 6, so a catalogue needs at least that many.
    static constexpr int kMinSkins = 7;

    // The catalogue of the running scene, or none when the scene holds no "_SkinCollector".
    static SkinCollector* find(World& world);
    // The number of skins, counted as every user counts it: the length of `head`.
    int count() const;
    // Whether every list has an entry for skin `index`.
    bool has(int index) const { return index >= 0 && index < completeCount(); }
    // `index` when every list has an entry for it; otherwise 0, the starting skin, and a warning in
    // the log. A profile edited by hand can name any skin, and that must not take the game down.
    int clampIndex(int index) const;
    // Health bonus of skin `index` (through clampIndex); 0 when the catalogue is empty.
    int healthBonus(int index) const;
    // Dresses the fighter whose body is `body` in skin `index` (through clampIndex): `body`[k] on the
    // body's own sprite, and on every sprite child of the root's parts "FOOT", "HAND" and "HEAD" the
    // leg, hand and head sprite. Other parts keep their looks. Returns the index used.
    int dress(Object& body, int index) const;

    // Owned means the flag key::skinOwned(index) is exactly 1; any other value (2 from a hand-edited
    // profile) is not owned.
    static bool owned(const PrefStore& prefs, int index);

    // Content rule: every catalogue of a scene sits on "_SkinCollector" and has seven lists of one
    // length of at least kMinSkins, every sprite set, and no negative price or bonus.
    static void checkScene(World& world, const SceneAsset& scene, std::vector<ContentProblem>& problems);

private:
    int completeCount() const;   // entries that every list has
};

}  // namespace tb

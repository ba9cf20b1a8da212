#pragma once

#include "engine/core/Component.h"
#include "profile/WeaponStats.h"

#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace tb {

template <class T> class TypeBuilder;
class Random;
class World;
struct ContentProblem;
struct PrefabRef;
struct SceneAsset;

// One cell of the set-up tables: a draw int[lo, hi) (a fixed value v is {v, v + 1}); the upper
// bound kCatalogue stands for the size of the catalogue the draw picks from.
struct BotDraw {
    static constexpr int kCatalogue = -1;
    int lo, hi;
    int from(Random& random, int catalogueSize) const;
};

// One bot's set-up, drawn in full before anything is put on the fighter, so the draws of each
// mode can be tested without a scene. The three per-mode components share it.
struct BotSetup {
    int strength = 0;          // the strength the rows were chosen by, after any redraw or cap
    int difficult = 0;         // BOT.Difficult
    int weapon = 0;            // catalogue index; drawn even when the mode has no weapons
    int skin = 0;              // skin index, put on before any health change
    bool weaponBonus = false;  // raise the created weapon by `bonus`
    WeaponStats bonus;         // WeaponMain's numbers only; the body is left as it is
    float hp = 0;          // added to the fighter's health after the skin, then maxHp <- hp
    float stunResist = 0;  // added to Stats.stunResist (negative: the bot is stunned less)
    float chanceRevive = 0;
    float regenHp = 0;
    bool startFight = false;  // story and survival bots fight at once; the arena's wait for the countdown
};

// Arena bot set-up, on a bot's body next to BOT and Controll. Its strength is the profile's
// "winCoef" (0..15): low values hand out plain weapons and skins, from 10 on the weapon is raised
// and from 11 the fighter too.
class SetBotParams : public Component {
public:
    static void Describe(TypeBuilder<SetBotParams>& t);

    // The highest fixed bound of the three set-ups draws weapon 21 and skin 6.
    static constexpr int kWeaponsNeeded = 22;
    static constexpr int kSkinsNeeded = 7;

    int winCoef = 0;        // the strength the rows were chosen by (after the five-fighter redraw)
    bool mode5 = false;     // scene: the bot belongs to a five-fighter arena
    bool noweapon = false;  // scene: the mode has no weapons
    // Scene: from this strength on the bot may throw its weapon (BOT.CanDropWeapon); -1 never.
    int throwFrom = -1;

    // The arena rows. `weapons` and `skins` are the catalogue sizes; a negative win coefficient
    // (only a hand-edited profile holds one) counts as 0.
    static BotSetup plan(int winCoef, bool mode5, bool noweapon, int weapons, int skins, Random& random);
    // The strongest bots' weapon bonus at strength w, drawn in this order (the arena and survival
    // set-ups share it; they differ in how far damage climbs and how hot the flames burn).
    static WeaponStats rollWeaponBonus(Random& r, int w, float damageScale, int fireLo, int fireHi);

    // Puts a set-up on the bot whose body carries `self`: skin, difficulty, the weapon unless
    // `noweapon` (created at the body, where the bot picks it up as a free weapon), then the
    // bonuses. Returns the created weapon, or null.
    static Object* apply(Component& self, const BotSetup& setup, bool noweapon);
    // Lets the bot whose body carries `self` throw its weapon once `strength` reaches `throwFrom`
    // (never while it is negative); a bot the scene already lets throw keeps that.
    static void allowThrow(Component& self, int strength, int throwFrom);
    // The sizes of the scene's weapon and skin catalogues that the tables draw from (0 when missing).
    struct CatalogueSizes {
        int weapons = 0, skins = 0;
    };
    static CatalogueSizes catalogueSizes(World& world);

    // Content rule: a scene whose bots are set up (by any of the three set-ups, on a scene bot or on
    // the survival waves' template) holds catalogues the tables can draw from: at least
    // kWeaponsNeeded weapons unless every such bot goes without, and kSkinsNeeded skins.
    static void checkScene(World& world, const SceneAsset& scene, std::vector<ContentProblem>& problems);

    // Runs the whole set-up at creation, so BOT reads its difficulty before its first frame; a
    // set-up switched off in content does nothing (the plain bot fighter carries all three so).
    void Awake() override;
};

}  // namespace tb

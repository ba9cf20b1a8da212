// The weapon on its rope: what a touch does, when it hurts and whom, and what the weapon shows.

#include "battle/CameraShake.h"
#include "battle/Controll.h"
#include "battle/Stats.h"
#include "battle/WeaponMain.h"
#include "battle/fireDamage.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "tests/battle/WeaponMainFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tb;
using tb::test::LogCapture;
using tb::test::WeaponArena;

namespace {

// The dealt values in the hit tests all fit damage * speed * 0.07, so here 10 * 20 * 0.07 = 14.
// Tests that use this swing rely on that 14, for example for the life-steal amounts, so changing
// the vector changes their expected numbers.
constexpr glm::vec2 kSwing{20, 0};  // a brisk swing: a weapon of damage 10 deals 14

// Started and one frame in: the weapon's first frame has run, so it is off its initial cool-down.
void ready(WeaponArena& a) {
    a.start();
    a.frames(1);
}

float hpOf(WeaponArena& a, const std::string& root) { return a.stats(root).hp; }

// Looks at direct children only and skips a child that is already being destroyed, because such an
// object can still hang under its parent. Counting, instead of asking whether one exists, lets a
// test catch an effect that was made twice.
int copiesUnder(Object& parent, const std::string& name) {
    int n = 0;
    for (int i = 0; i < parent.childCount(); ++i)
        if (Object* c = parent.child(i); c && c->name() == name && !c->destroying()) ++n;
    return n;
}

// Each row runs in a fresh arena, since one hit leaves a cool-down, a number and a camera shake
// behind. Traced for {3, 4} with damage 8: the speed is 5, so 8 * 5 * 0.07 = 2.8 comes off the 100
// hp while the number shows 2. With 20, 10 and a sure critical at 1.5 it is 14 * 1.5 = 21, shown
// with a leading "!".
TEST(WeaponMainHit, DamageFollowsTheWeaponsOwnSpeedAndACriticalHitMultipliesAndShows) {
    const struct {
        glm::vec2 velocity;
        float damage, chanceCrit, critMultiplier;
        float dealt;
        const char* number;
        bool critical;
    } cases[] = {
        {{20, 0}, 10, 0, 1.5f, 14, "14", false},
        {{20, 0}, 10, 100, 1.5f, 21, "!21", true},  // 100 always crits: the roll is 0 to 99
        {{0, -20}, 10, 100, 2, 28, "!28", true},
        {{3, 4}, 8, 0, 1.5f, 2.8f, "2", false},     // the number is cut to an integer
        {{-12, 16}, 15, 0, 1.5f, 21, "21", false},  // |v| is the length of the velocity
        {{0, 0}, 10, 0, 1.5f, 0, "0", false},       // a weapon at rest that the victim runs into
        {{0, 0}, 10, 100, 1.5f, 0, "!0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("number ") + c.number);
        WeaponArena a;
        ready(a);
        a.hold("HERO");
        WeaponMain& w = a.weapon();
        // These are set after the weapon's first frame on purpose. That frame adds 1.5 to
        // critDamage, so a value written earlier would no longer be the multiplier the row names:
        // 1.5 would act as 3.
        w.damage = c.damage;
        w.chanceCrit = c.chanceCrit;
        w.critDamage = c.critMultiplier;
        a.touch("Enemy/HAND", c.velocity);

        EXPECT_NEAR(hpOf(a, "Enemy"), 100 - c.dealt, 1e-3);
        // Exactly one number is asserted before the lookup below, so the text, colour and scale
        // read there surely belong to this hit. A blow of 0 makes a number too.
        ASSERT_EQ(a.numbers(), 1);
        Object& number = a.find("dmgText(Clone)");
        EXPECT_EQ(number.GetComponent<TextMesh>()->text, c.number);
        Color colour = number.GetComponent<TextMesh>()->color;
        // Compares two truth values, so an ordinary hit must not be pure red just as a critical
        // one must be.
        EXPECT_EQ(colour.g == 0 && colour.b == 0 && colour.r == 1, c.critical);
        EXPECT_FLOAT_EQ(number.localScale().x, c.critical ? 1.2f : 1.f);
        EXPECT_NEAR(number.position().x, a.find("Blade").position().x, 1e-4) << "made where the weapon is";
        // The player struck, so the camera shakes with the damage (at most 0.55).
        EXPECT_NEAR(CameraShake::onMainCamera()->shakeStrange, std::min(c.dealt * 0.05f, 0.55f), 1e-4);
        EXPECT_FLOAT_EQ(w.timerHitEffect, 0.5f);
    }
}

// The 1.5 is added during the first frame and not while the arena starts, which is why this test
// calls start() and frames() itself: ready() would already have run that frame. 0.3 + 1.5 gives
// 1.8, and ten more frames must leave it there.
TEST(WeaponMainHit, TheCriticalMultiplierIsTheTemplatesPlusOneAndAHalf) {
    WeaponArena a;
    a.start();
    a.weapon().critDamage = 0.3f;  // as a template sets it, before the weapon's first frame
    a.frames(1);
    EXPECT_FLOAT_EQ(a.weapon().critDamage, 1.8f);
    a.frames(10);
    EXPECT_FLOAT_EQ(a.weapon().critDamage, 1.8f) << "added once";
}

// Frames are 0.02 s, so 15 frames are 0.3 s, inside the half second, and 30 are 0.6 s, past it.
// The second row is the telling one: if the touch at 0.3 s renewed the rest, it would last until
// 0.8 s and the touch at 0.6 s could not hurt.
TEST(WeaponMainCoolDown, OnlyATouchThatFindsTheWeaponReadyStartsTheHalfSecond) {
    const char* E = "Enemy/HAND";
    struct Touch {
        int frame;  // frames after the first touch, 0.02 s each
        const char* part;
        bool hurts;
    };
    const struct {
        const char* name;
        // Touches must be listed in rising frame order, because the loop advances by the
        // difference from the previous one.
        std::vector<Touch> touches;
    } cases[] = {
        {"0.3 s apart: only the first hurts", {{0, E, true}, {15, E, false}}},
        {"a touch on cool-down does not renew it", {{0, E, true}, {15, E, false}, {30, E, true}}},
        {"two hits 0.6 s apart both hurt", {{0, E, true}, {30, E, true}}},
        {"a wall starts it", {{0, "Wall", false}, {10, E, false}, {30, E, true}}},
        {"the holder's own hand starts it", {{0, "HERO/HAND", false}, {10, E, false}, {30, E, true}}},
        {"a clash with another weapon starts it", {{0, "Other", false}, {10, E, false}, {30, E, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WeaponArena a;
        ready(a);
        a.hold("HERO");
        a.find("Other").tag = "Weapon";  // as a weapon that started held is tagged
        int at = 0;
        for (const Touch& t : c.touches) {
            a.frames(t.frame - at);
            at = t.frame;
            // Read after the frames have passed and right before the touch, so that the comparison
            // covers this touch alone and not the damage of earlier ones.
            float before = hpOf(a, "Enemy");
            a.touch(t.part, kSwing);
            EXPECT_EQ(hpOf(a, "Enemy") < before, t.hurts) << "touch at frame " << t.frame;
            // Every touch flashes the hit effect under the blade, cool-down or not.
            Object* effect = a.weapon().hitEffect.get();
            ASSERT_NE(effect, nullptr);
            bool own = std::string(t.part) == "HERO/HAND";
            // The effect leaves the blade about 0.1 s after a flash, so finding it there again at
            // 0.2 s or later shows that this touch put it back, even when it dealt nothing. A
            // touch of the holder's own hand is the exception and leaves it off the blade.
            EXPECT_EQ(effect->parent() == &a.find("Blade"), !own) << "touch at frame " << t.frame;
        }
    }
}

// The same limbs are tried with the player, the enemy and nobody holding the weapon, so the rule
// is seen to depend on who holds it and not on which side is struck. Arms and body count alike as
// part of the holder's fighter.
TEST(WeaponMainHit, OnlyAHeldOrJustReleasedWeaponHurtsAndNeverItsHoldersOwnFighter) {
    const struct {
        const char* holder;  // "" for a free weapon
        const char* part;
        const char* victim;
        bool hurts;
    } cases[] = {
        {"HERO", "Enemy/HAND", "Enemy", true}, {"HERO", "Enemy/_BodyMain", "Enemy", true},
        {"HERO", "HERO/HAND", "HERO", false},  {"HERO", "HERO/_BodyMain", "HERO", false},
        {"Enemy", "HERO/HAND", "HERO", true},  {"Enemy", "Enemy/HAND", "Enemy", false},
        {"", "Enemy/HAND", "Enemy", false},    {"", "HERO/HAND", "HERO", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.holder) + " -> " + c.part);
        WeaponArena a;
        ready(a);
        // An empty holder string skips hold(), which leaves a weapon that has neither a current
        // nor a former holder to hurt for.
        if (*c.holder) a.hold(c.holder);
        a.touch(c.part, kSwing);
        EXPECT_EQ(hpOf(a, c.victim) < 100, c.hurts);
        EXPECT_EQ(a.numbers(), c.hurts ? 1 : 0);
        EXPECT_FLOAT_EQ(a.weapon().timerDamage, WeaponMain::kCoolDown) << "any touch rests the weapon";
        // True only when somebody holds the weapon and the struck limb is the holder's. A free
        // weapon touching the same hand does not count as own and is not held to the two checks
        // below.
        bool own = *c.holder && std::string(c.holder) == c.victim;
        if (own) {
            // Its own limbs stop the hit effect at once.
            EXPECT_FLOAT_EQ(a.weapon().timerHitEffect, -15);
            EXPECT_EQ(a.weapon().hitEffect->parent(), nullptr);
        }
    }
}

// The rows close in on the two-second limit from both sides: 95 frames are 1.9 s, when the weapon
// still hurts, and 105 are 2.1 s, when the holder is forgotten, the marker is back and the blade
// is harmless.
TEST(WeaponMainMemory, AReleasedWeaponHurtsInItsHoldersNameForTwoSecondsThenLiesFree) {
    const struct {
        int frames;  // after the release, 0.02 s each
        bool hurts, remembered, marker;
    } cases[] = {
        {1, true, true, false},
        {50, true, true, false},
        {95, true, true, false},
        {105, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames after the release");
        WeaponArena a;
        ready(a);
        a.hold("HERO");
        // The marker is brought up to date by the weapon's frame, so one has to run between taking
        // the weapon and looking.
        a.frames(1);
        EXPECT_FALSE(a.find("Blade/freeWeapon").activeSelf()) << "held: no marker";
        a.control("HERO").ReleaseWeapon();
        // The release clears player at once, and from here on lastPlayer alone carries the
        // holder's name. Both fields matter to anyone changing who may be hurt.
        EXPECT_FALSE(a.weapon().player);
        a.frames(c.frames);
        EXPECT_EQ(static_cast<bool>(a.weapon().lastPlayer), c.remembered);
        EXPECT_EQ(a.find("Blade/freeWeapon").activeSelf(), c.marker);
        a.touch("Enemy/HAND", kSwing);
        EXPECT_EQ(hpOf(a, "Enemy") < 100, c.hurts);
    }
}

// Life steal is a percentage of the damage dealt: the swing deals 14, so 50 gives 7 and 100 gives
// 14. The heal is logged even when the share is 0, which is why every row expects a "heals" line
// while "disarms" appears only in some.
TEST(WeaponMainHit, DisarmIsRolledOnAVictimWithStatsAndTheHolderStealsItsShare) {
    const struct {
        float chanceDisarm, lifeSteal;
        bool remains;  // the victim's root has no Stats any more
        bool disarms;
        const char* heals;
    } cases[] = {
        {0, 0, false, false, "by 0.000"},
        {100, 0, false, true, "by 0.000"},  // 100 always wins the roll of 0 to 99
        {0, 100, false, false, "by 14.000"},
        {100, 50, false, true, "by 7.000"},
        {100, 100, true, false, "by 14.000"},  // remains: nothing to disarm, the holder still heals
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("disarm " + std::to_string(c.chanceDisarm) + ", life steal " +
                     std::to_string(c.lifeSteal) + (c.remains ? ", remains" : ""));
        WeaponArena a;
        ready(a);
        if (c.remains) {
            // Only the Stats component goes, while the fighter's limbs stay and can still be
            // struck. The frame that follows lets the destruction take effect before the hit.
            a.world().Destroy(&a.stats("Enemy"));
            a.frames(1);
        }
        a.hold("HERO");
        a.weapon().chanceDisarm = c.chanceDisarm;
        a.weapon().lifeSteal = c.lifeSteal;
        // Opened right before the touch, so lines logged while the arena was being set up cannot
        // satisfy the checks.
        LogCapture log;
        a.touch("Enemy/HAND", kSwing);
        EXPECT_EQ(log.has("\"Blade\" disarms \"Enemy\""), c.disarms) << log.text();
        EXPECT_TRUE(log.has(std::string("\"Blade\" heals \"HERO\" ") + c.heals)) << log.text();
    }
}

// The burn is a component on the fighter's root, while the flames are a copy placed on the struck
// limb, so the two are looked up in different places. In the last row the burn of 5 stays although
// the weapon brings 12, and no flames are added.
TEST(WeaponMainHit, AFireWeaponSetsAFighterBurningOnceWithFlamesOnTheLimbItStruck) {
    const struct {
        float fireDamage;
        float burningAlready;  // dmg of a burn the victim already has; 0 for none
        float burnAfter;       // dmg of the victim's burn after the hit; 0 for none
        int flames;
    } cases[] = {
        {0, 0, 0, 0}, {12, 0, 12, 1}, {12, 5, 5, 0},  // a burning fighter keeps its first burn
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("fire " + std::to_string(c.fireDamage) + ", burning " +
                     std::to_string(c.burningAlready));
        WeaponArena a;
        ready(a);
        if (c.burningAlready > 0) a.find("Enemy").AddComponent<fireDamage>()->dmg = c.burningAlready;
        a.hold("HERO");
        a.weapon().fireDamage = c.fireDamage;
        a.touch("Enemy/HAND", kSwing);
        auto* burn = a.find("Enemy").GetComponent<fireDamage>();
        EXPECT_EQ(burn != nullptr, c.burnAfter > 0);
        if (burn) EXPECT_FLOAT_EQ(burn->dmg, c.burnAfter);
        Object& hand = a.find("Enemy/HAND");
        EXPECT_EQ(copiesUnder(hand, "flameEffect(Clone)"), c.flames);
        if (c.flames == 0) continue;
        Object& flame = *hand.findChild("flameEffect(Clone)");
        EXPECT_TRUE(flame.activeSelf());
        EXPECT_FLOAT_EQ(glm::length(flame.localPosition()), 0);
        // 490 frames are 9.8 s and the further 20 make 10.2 s, so the two checks stand just before
        // and just after the end of the ten seconds.
        a.frames(490);
        EXPECT_EQ(copiesUnder(hand, "flameEffect(Clone)"), 1) << "flames for 10 seconds";
        a.frames(20);
        EXPECT_EQ(copiesUnder(hand, "flameEffect(Clone)"), 0);
    }
}

// The bounds are exclusive: fire above 0, stun above 1.5, disarm above 15. Each effect follows its
// own statistic, so a row can show all three, one or none.
TEST(WeaponMainEffects, ElementEffectsGoOnTheBladeOnceAboutASecondIn) {
    const struct {
        float fireDamage, stunCoeficient, chanceDisarm;
        bool fire, electric, sun;
    } cases[] = {
        {0, 1.5f, 15, false, false, false},  // the bounds themselves show nothing
        {0.5f, 1.51f, 15.5f, true, true, true}, {3, 0, 0, true, false, false},
        {0, 2, 0, false, true, false},          {0, 0, 20, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("fire " + std::to_string(c.fireDamage) + ", stun " + std::to_string(c.stunCoeficient) +
                     ", disarm " + std::to_string(c.chanceDisarm));
        WeaponArena a;
        ready(a);
        // Raised after the start, as the record and the bots' set-up do: the delay is for them.
        WeaponMain& w = a.weapon();
        w.fireDamage = c.fireDamage;
        w.stunCoeficient = c.stunCoeficient;
        w.chanceDisarm = c.chanceDisarm;
        Object& blade = a.find("Blade");
        a.frames(45);  // 0.92 s
        for (const char* e : {"fireWeapon(Clone)", "electicWeapon(Clone)", "sunWeapon(Clone)"})
            EXPECT_EQ(copiesUnder(blade, e), 0) << e << " before a second";
        // With the frame from ready() this comes to 56 frames, or 1.12 s, just past the delay. The
        // hundred after it give a repeated check time to add a second copy, which the exact count
        // of 1 below would reveal.
        a.frames(10);
        a.frames(100);
        const std::pair<const char*, bool> expected[] = {
            {"fireWeapon(Clone)", c.fire}, {"electicWeapon(Clone)", c.electric}, {"sunWeapon(Clone)", c.sun}};
        for (auto [name, shown] : expected) {
            EXPECT_EQ(copiesUnder(blade, name), shown ? 1 : 0) << name;
            if (!shown) continue;
            Object& effect = *blade.findChild(name);
            EXPECT_TRUE(effect.activeSelf()) << name;
            EXPECT_NEAR(effect.localPosition().y, -1, 1e-4) << name;
        }
    }
}

TEST(WeaponMainLooks, TheRopeIsDrawnWhileHeldAndTheMarkerShownWhileFree) {
    WeaponArena a;
    ready(a);
    Object& blade = a.find("Blade");
    auto& rope = *blade.GetComponent<LineRenderer>();
    Object& marker = a.find("Blade/freeWeapon");
    EXPECT_TRUE(marker.activeSelf()) << "a weapon nobody ever held lies free";
    EXPECT_FALSE(rope.enabled());

    a.hold("HERO");
    // Taking the weapon changes who holds it, but the rope and the marker follow in the weapon's
    // next frame.
    a.frames(1);
    EXPECT_FALSE(marker.activeSelf());
    ASSERT_TRUE(rope.enabled());
    // Point 0 of the rope sits on the blade and point 1 on the holder's body, both in world
    // positions.
    EXPECT_NEAR(glm::length(rope.positions[0] - blade.position()), 0, 1e-4);
    EXPECT_NEAR(glm::length(rope.positions[1] - a.find("HERO/_BodyMain").position()), 0, 1e-4);

    a.control("HERO").ReleaseWeapon();
    a.frames(1);
    EXPECT_FALSE(rope.enabled());
    EXPECT_FALSE(marker.activeSelf()) << "just released: still its holder's";
    // Together with the frame above this is 106 frames, or 2.12 s, so the holder has been
    // forgotten and the weapon counts as free again.
    a.frames(105);
    EXPECT_TRUE(marker.activeSelf());
}

// Nobody holds the weapon here: a bare touch of the wall is enough to flash the effect.
TEST(WeaponMainLooks, TheHitEffectFlashesUnderTheBladeAndIsLetGoWhereItIs) {
    WeaponArena a;
    ready(a);
    a.touch("Wall", kSwing);
    Object& effect = *a.weapon().hitEffect.get();
    EXPECT_EQ(effect.parent(), &a.find("Blade"));
    EXPECT_TRUE(effect.activeSelf());
    EXPECT_NEAR(effect.localPosition().y, -1, 1e-4);
    EXPECT_GT(effect.GetComponent<ParticleEmitter>()->aliveCount(), 0u) << "played again";
    a.frames(3);
    EXPECT_EQ(effect.parent(), &a.find("Blade")) << "0.1 s";
    // Three frames are 0.06 s and six are 0.12 s, so the effect must leave the blade between those
    // two moments. It is the same object throughout, only without a parent afterwards, so the
    // reference taken above still serves.
    a.frames(3);
    EXPECT_EQ(effect.parent(), nullptr);
}

TEST(WeaponMainLooks, TheSmokeIsMadeOfTheWeaponsOwnPicture) {
    WeaponArena a;
    ready(a);
    // Both weapons are checked, each against the picture on its own weap2 child, so smoke that
    // took its sprite from the wrong weapon would show up wherever the pictures differ.
    for (const char* w : {"Blade", "Other"})
        EXPECT_EQ(a.find(std::string(w) + "/Smoke").GetComponent<ParticleEmitter>()->sprite,
                  a.find(std::string(w) + "/weap2").GetComponent<SpriteRenderer>()->sprite)
            << w;
}

}  // namespace

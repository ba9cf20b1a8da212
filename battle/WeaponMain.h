#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "profile/WeaponStats.h"

#include <glm/vec2.hpp>

#include <string>
#include <string_view>

namespace tb {

template <class T> class TypeBuilder;

// A weapon of the catalogue: its statistics (read-only catalogue content, set on each weapon
// template) and its battle state (holder and cool-down timers, which live on the instance only).
//
// A held weapon hangs on its rope from the holder's body and hurts whatever fighter it strikes,
// in proportion to its own speed: critical hits, stun, disarming, life steal, knock-back and
// burns all start here. It draws its rope while held, shows its "freeWeapon" marker while nobody
// holds or remembers it, and about a second after it starts shows its element effects.
//
// Three states: held (player set), just released (player none, lastPlayer kept 2 seconds: a
// thrown weapon still hurts, in its last holder's name, and cannot be picked up), free (neither:
// harmless, marked, and taken by the first fighter without a weapon that touches it, see OnWeapon).
class WeaponMain : public Component {
public:
    static void Describe(TypeBuilder<WeaponMain>& t);

    // --- statistics: catalogue content, raised at run time by the record's bonuses and skills ---
    std::string weaponName;      // display name
    float damage = 0;            // base damage factor: a hit deals |v| / 10 × damage × 0.7
    float chanceDisarm = 0;      // percent chance that a damaging hit disarms the victim
    float chanceCrit = 0;        // percent chance of a critical hit
    float critDamage = 0;        // extra critical multiplier; 1.5 is added when the weapon starts
    float stunCoeficient = 0;    // passed to every damaging hit; above 1.5 the weapon crackles
    float lifeSteal = 0;         // percent of dealt damage healed on the holder
    float backDamage = 0;        // kept for content; no rule reads it
    float fireDamage = 0;        // strength of the burn a hit starts; 0 means none

    // --- battle state: per instance ---
    ObjRef player;               // the body holding the weapon now, or none
    ObjRef lastPlayer;           // the body that held it last; forgotten 2 s after release
    ObjRef hitEffect;            // the child "effectHitWeapon"
    ObjRef playerHero;           // the player's body
    ObjRef freeWeapon;           // the child "freeWeapon", shown while nobody holds the weapon
    ObjRef dmgText;              // the scene's floating damage number template "dmgText"
    float timerDamage = 0;       // seconds; a collision deals damage only while this is below 0
    float timerLastPlayer = 2;   // seconds left before lastPlayer is forgotten after a release
    float timerHitEffect = -15;  // lifetime of the current hit effect; -15 means none is running
    float timerEffectApply = 1;  // seconds until the element effects are attached

    // Seconds a collision keeps the weapon from dealing damage again. Only a touch that finds the
    // weapon ready starts it; touches during it do not renew it.
    static constexpr float kCoolDown = 0.5f;
    // Seconds a released weapon still belongs to its last holder.
    static constexpr float kHolderMemory = 2;

    // The statistics as this weapon has them now, with its body's drag and mass (0 without a body).
    WeaponStats statistics() const;
    // Writes them back; the body only where its drag or mass changes, so a raise that leaves them
    // alone does not touch the body's mass data.
    void setStatistics(const WeaponStats& stats);
    // Raises this weapon by a delta (WeaponStats::raisedBy): a bot's bonus, for instance.
    void raise(const WeaponStats& delta) { setStatistics(statistics().raisedBy(delta)); }

    // Deals dd to the fighter root pp with this weapon's stun, then knock-back, the disarm roll,
    // the holder's life steal and, when the player struck, the camera shake. A root without Stats
    // (a dead fighter's remains) takes nothing, but the holder still heals its share.
    void DoDamage(float dd, ObjRef pp);
    // Puts the hit effect back under the weapon, one unit down the blade, and plays it again.
    void StartEffect();
    // Lets the hit effect go: it stays where it is while the weapon moves on.
    void StopEffect();
    // The weapon is held by pl (both player and lastPlayer).
    void SetPlayer(ObjRef pl);

    void Start() override;
    void Update() override;
    // The rope's ends again, after the frame's physics steps moved the weapon and its holder.
    void LateUpdate() override;
    // After the physics step in which the weapon's collider began touching another collider.
    void OnCollisionEnter2D(const Collision2D& collision) override;

private:
    glm::vec2 velocity() const;
    void playHitSound();
    void strike(Object& part, glm::vec2 v);
    void burn(Object& part);
    void attachElementEffects();
    void attachCopyOf(std::string_view original);
    void placeRope();

    ObjRef picture_;  // the child "weap2", the weapon's picture
};

}  // namespace tb

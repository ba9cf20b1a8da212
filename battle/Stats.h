#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec3.hpp>

namespace tb {

template <class T> class TypeBuilder;
class Controll;
class MainConfig;

// A fighter's health, on the fighter's root ("HERO" for the player). Every blow in the game ends
// here: weapon hits, burns and the revive offer's refusal. A hit also sets the fighter's stun,
// shakes the camera when the player is hit, and decides between a revival, the story revive offer
// and death, which it reports to the match controller. It lives until StartDeath takes the fighter
// apart, then removes itself.
class Stats : public Component {
public:
    static void Describe(TypeBuilder<Stats>& t);

    float maxHp = 0;  // set equal to hp by SetHpMax, SetHpBar, SetMaxHp and the bot set-up
    float hp = 100;   // starting health is a scene value, then raised by skin, skills or set-up
    // Stun is multiplied by (stunResist + 1), so lower is better; a hit first raises it to -0.8,
    // so every hit stuns for at least a fifth of its base.
    float stunResist = 0;
    float chanceRevive = 0;  // percent chance to come back at full health instead of dying
    float regenHp = 0;       // health restored every 5 seconds
    ObjRef playerHero;       // the player's body: entry 0 of the match controller's players
    ObjRef curPlayer;        // this fighter's body, the child "_BodyMain"
    ObjRef hpBar;            // the health bar's fill, handed over by the bar ("SetHpBar")
    float coefHp = 0;        // 1 / hp at the last SetHpMax or SetHpBar: the fill's x-scale is hp × coefHp
    float timerRegen = 0;    // seconds since the last regeneration tick
    int chanceRev = 0;       // 1 once the story revive offer has been made in this battle

    static constexpr float kRegenSeconds = 5;
    static constexpr float kStunFloor = -0.8f;  // the best stunResist a hit allows
    static constexpr float kMaxBaseStun = 2;    // seconds, before the hit's coefficient and resistance
    static constexpr float kLimbSeconds = 15;   // a dead fighter's loose limbs lie about this long
    static constexpr float kLimbFling = 7;      // units per second a limb flies off its body at death
    static constexpr const char* kLimbBurstName = "limbEffect";   // the scene's burst copied onto each limb at death
    static constexpr float kLimbBurstSeconds = 1.5f;

    // Takes `d` off the health and sets the stun to min(d / 10, 2) × stunCoef × (stunResist + 1):
    // set, not added, so a burn tick (stunCoef 0) ends a running stun. Below 0 (exactly 0 still
    // lives) the fighter is revived by chance, offered the story revive, or dies.
    void DoDamage(float d, float stunCoef);
    // Heals by `rest` up to maxHp; more than 4 shows a floating "+N" above the body.
    void RestoreHp(float rest);
    // Back to full health, with the revive effect following the body. The bar catches up later.
    void Revive();
    // Knock-back from a hit: half of it on the body, four tenths on the weapon held.
    void AddVelocity(float velo_x, float velo_y);
    // Arrives as the message "SetHpBar" from the fighter's bar. The first bar is kept; the maximum
    // and the fill's scale factor are taken from the health now in any case.
    void SetHpBar(ObjRef hb);
    // The maximum becomes the current health; called after every raise at set-up.
    void SetHpMax();
    // The maximum becomes the current health, leaving the bar's scale factor alone.
    void SetMaxHp();
    // Makes the fighter drop its weapon.
    void DisarmCharacter();
    // Takes the fighter apart: the kill is counted (unless it is "HERO"), the bar goes, the limbs
    // come loose and go after 15 seconds, the body lets go of its weapon and goes at once, and this
    // component removes itself.
    void StartDeath();

    // Before the first frame: finds the body and the player's body.
    void Start() override;
    // The regeneration tick.
    void Update() override;

private:
    Controll* control() const;
    MainConfig* match() const;
    bool isHero() const;
    // Whether the player, about to die, gets the story revive offer instead (once per battle).
    bool offerStoryRevive();
    void redrawBar();
    glm::vec3 bodyPosition() const;

    // StartDeath has run. The engine removes the component only at the end of the frame, and a
    // second blow in the same frame (two weapons in one step, a burn tick) must not count the
    // kill twice: from here on the fighter has no health to take.
    bool dead_ = false;
};

}  // namespace tb

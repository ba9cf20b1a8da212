#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec2.hpp>

namespace tb {

template <class T> class TypeBuilder;
class Rigidbody2D;
class Stats;

// Drives one fighter's body ("_BodyMain", child of the fighter's root). The same class serves
// the player, who steers with the joystick axes, and the bots, whose logic calls MovePlayer.
// It blocks movement while stunned, caps the body's speed, holds and lets go of the weapon,
// dresses the fighter in its skin and gives the player the skills bought in the menu.
class Controll : public Component {
public:
    static void Describe(TypeBuilder<Controll>& t);

    float limitVelocity = 0;  // highest speed along either axis, units/s; 0 means 999 (no cap)
    float speed = 0;          // movement factor; the player's grows by 2 per "speed" skill level
    ObjRef weapon;            // the weapon held, or none
    float stun = 0;           // seconds; the fighter may move only while this is below 0
    int massLow = 0;          // 1 while the joystick is pushed (the body weighs 1), else 0
    Ref<Rigidbody2D> rb2D;    // the body's own rigid body
    ObjRef bashEffect;        // child "bashEffect": the marker of a long stun
    bool startFight = false;  // nothing of the physics step runs before the fight starts
    // A bot's body. Must be set in the scene: it decides, before the first frame, whether the
    // fighter takes the player's skin and skills.
    bool bot = false;
    ObjRef ButtonReleaseWeap;  // player only: the release control, shown while a weapon is held

    // Adds the player's character skills from the profile to this fighter.
    void SetCharStats();
    void StartFight();
    // Dresses the fighter in skin `skn` of the catalogue on "_SkinCollector" and adds its health bonus.
    void SetSkin(int skn);
    // Arrives as the message "SetWeapon" from a free weapon the fighter touched.
    void SetWeapon(ObjRef gg);
    // Cuts the rope and leaves the weapon free for anyone to pick up.
    void ReleaseWeapon();
    // Sets the body's velocity from a direction, unless the fighter is stunned.
    void MovePlayer(float move_x, float move_y);

    // The speed cap: each axis in turn is clamped to ±limit, scaling the other axis with it so
    // the direction of motion is kept.
    static glm::vec2 capVelocity(glm::vec2 velocity, float limit);

    void Start() override;
    void Update() override;
    // Stun timer, the player's steering and the mass switch, then the speed cap.
    void FixedUpdate() override;

private:
    Stats* stats() const;
    void steerPlayer();
};

}  // namespace tb

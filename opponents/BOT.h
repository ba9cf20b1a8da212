#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace tb {

template <class T> class TypeBuilder;
class Rigidbody2D;
class Controll;
class BotMovePivot;
class MainConfig;

// The decisions of a computer-driven fighter, on its body next to Controll. Whenever the current
// action runs out it draws a new one (pause, attack, wander, hold) from the range its difficulty
// sets; without a weapon it walks toward a free one instead. An attack steers at the aim point of
// the bot's own steering pivot, which faces the target while it is out of reach and spins once it
// is close, so the bot circles and swings its roped weapon through the target.
class BOT : public Component {
public:
    static void Describe(TypeBuilder<BOT>& t);

    // Action codes.
    static constexpr int kSeekWeapon = -100;  // any other negative code pauses
    static constexpr int kAttack = 0;
    static constexpr int kWander = 1;  // 2 and above hold still

    int Difficult = 0;            // 0..10; set by the mode's bot set-up or the scene before the first frame
    PrefabRef movePivot;          // the steering pivot's template; the instance made from it at start
    bool CanDropWeapon = false;   // the bot may throw its weapon at a target 22 to 27 units away
    ObjRef targetPlayer;          // the fighter's body the bot goes for
    std::vector<ObjRef> players;  // the match controller's fighter list, read again at every choice of target
    ObjRef pivotMove;             // the aim point: the pivot's "pivot" child
    int skinNum = 0;              // skin dressed at start when above 0
    float distance = 0;           // last measured distance to the target (measured 3 times a second)
    glm::vec2 wayPos{0};          // walking direction; clamped so its larger component is at most ±1
    int action = 0;               // current action code
    float timerDist = 0;          // seconds × 3 until the next distance measurement
    float timerAction = 0;        // seconds until the next decision
    float timerWeapon = 0;        // seconds until a weaponless bot must choose its free weapon anew
    Ref<Rigidbody2D> rb2D;        // the body's rigid body
    glm::vec3 oldPos{0};          // position at the last decision; the stuck check compares with it
    float oldPosTimer = 0;        // seconds until the next stuck check
    int rndActionMin = 0;         // the action is drawn from [rndActionMin, rndActionMax)
    int rndActionMax = 0;
    float atkActionDelay = 0;   // longest attack, seconds
    float moveActionDelay = 0;  // longest pause or walk, seconds
    int rndDropHit = 0;         // throw roll of the current attack; 0 lets this attack throw
    ObjRef targetWeapon;        // the free weapon chosen to walk to

    // Stores dif; a difficulty from 0 to 10 also sets the four action parameters from its row.
    void SetBotDifficult(int dif);
    // The nearest other fighter of `players` becomes the target; ties keep the earlier entry. The
    // list is first read again from the match controller, when there is one: the controller's list
    // is the match's one list (its slot refill and the survival waves write it), and a bot playing
    // the player would otherwise never see an enemy who entered after its start.
    void FindTarget();
    // Chooses a free weapon ("WeaponFree") to walk to. False when there is none to choose.
    bool FindFreeWeapon();
    // Throws the held weapon at the target when the attack may and the target stands 22+ units off.
    void WeaponToTarget();
    void MoveCharacter(glm::vec2 move);

    // When the larger of |x| and |y| exceeds 1, both are divided by it.
    static glm::vec2 clampWay(glm::vec2 way);

    // Set-up: fighter list, the steering pivot, difficulty, first target and skin.
    void Start() override;
    // Timers, decisions, then the steering of the current action.
    void Update() override;

private:
    Controll* control() const;
    BotMovePivot* pivotComponent() const;
    // False when an unarmed bot finds no free weapon: the frame's steering is dropped.
    bool decide();
    void setMass(float mass);

    Ref<MainConfig> match_;  // the match controller found at start, whose fighter list the bot reads
};

}  // namespace tb

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tb {

template <class T> class TypeBuilder;

// A bot's steering pivot: it rides on the bot and carries the aim point ("pivot", a child set in
// the template some way along the pivot's forward axis). While `timer` is positive it faces the
// target, so the bot runs at it; while negative it spins in the plane of the fight, so the bot
// circles and its roped weapon sweeps through the target.
class BotMovePivot : public Component {
public:
    static void Describe(TypeBuilder<BotMovePivot>& t);

    // The bot writes exactly this every frame it attacks out of reach: it keeps the pivot facing
    // the target, and each such frame flips the spin direction and draws a new spin speed.
    static constexpr float kFaceTarget = 0.4f;

    ObjRef target;       // the target fighter's body
    ObjRef parents;      // the bot it follows; the pivot destroys itself once it is gone
    ObjRef pivot;        // the aim point, a child of the pivot (set in the template)
    float speedRot = 0;  // spin speed, degrees per second; 300 at start, then drawn in 20..469
    int side = 0;        // spin direction: 0 one way, 1 the other
    float timer = 0;     // seconds; positive: face the target, negative: spin

    // Follows `pr` and hands the aim point to the BOT on it.
    void SetParent(ObjRef pr);
    void SetMove(float t);

    void Start() override;
    void Update() override;
};

}  // namespace tb

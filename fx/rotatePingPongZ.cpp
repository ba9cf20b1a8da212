/*
 * Rocks an object about its z axis with a timer that runs up and down and also sets the turning
 * rate.
 */
#include "fx/rotatePingPongZ.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace tb {

void rotatePingPongZ::Describe(TypeBuilder<rotatePingPongZ>& t) {
    t.field("maxTime", &rotatePingPongZ::maxTime)
        .field("speed", &rotatePingPongZ::speed)
        .field("timer", &rotatePingPongZ::timer)
        .field("side", &rotatePingPongZ::side);
}

void rotatePingPongZ::Update() {
    float dt = world().time().deltaTime;
    timer += side == 1 ? -dt : dt;
    if (timer > maxTime) {
        timer = maxTime;
        side = 1;
    }
    if (timer < 0) {
        timer = 0;
        side = 0;
        // The rate at timer 0 is zero, so this frame has nothing to turn.
        return;
    }
    float degrees = speed * dt * timer;
    gameObject().rotateLocal({0, 0, 1}, side == 1 ? degrees : -degrees);
}

}  // namespace tb

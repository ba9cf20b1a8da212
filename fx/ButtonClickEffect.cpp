/*
 * Plays a button's press bounce as a two-step scale animation driven by deltaTime, then removes
 * the component.
 */
#include "fx/ButtonClickEffect.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace tb {

void ButtonClickEffect::Describe(TypeBuilder<ButtonClickEffect>& t) {
    t.field("timer", &ButtonClickEffect::timer)
        .field("speed", &ButtonClickEffect::speed)
        .field("start_x", &ButtonClickEffect::start_x)
        .field("step", &ButtonClickEffect::step);
}

void ButtonClickEffect::Start() {
    // The resting size is read before the shrink; taken after it, the bounce would settle at 80
    // percent.
    start_x = gameObject().localScale().x;
    gameObject().setLocalScale(gameObject().localScale() * 0.8f);
    speed = 1.5f;
}

void ButtonClickEffect::Update() {
    Object& o = gameObject();
    float change = speed * world().time().deltaTime;
    // Every axis follows the x-scale, so a button that was not square comes out square.
    if (step == 0) {
        float x = o.localScale().x + change;
        o.setLocalScale({x, x, x});
        if (x > start_x * 1.1f) {
            // Pinned to the peak so a long frame can't overshoot; from start_x 1, growing from 0.8
            // to 1.1 takes about 0.2 s.
            o.setLocalScale(glm::vec3(start_x * 1.1f));
            step = 1;
        }
        return;
    }
    float x = o.localScale().x - change;
    o.setLocalScale({x, x, x});
    if (x < start_x) {
        o.setLocalScale(glm::vec3(start_x));
        world().Destroy(this);
    }
}

}  // namespace tb

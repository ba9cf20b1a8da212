/*
 * Pulses a button's x and y scale by flipping step whenever sc passes one of its two bounds.
 */
#include "fx/ButtonZfix.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace tb {

void ButtonZfix::Describe(TypeBuilder<ButtonZfix>& t) {
    t.field("sc", &ButtonZfix::sc)
        .field("startSc", &ButtonZfix::startSc)
        .field("step", &ButtonZfix::step)
        .field("scale", &ButtonZfix::scale)
        .field("speed", &ButtonZfix::speed);
}

void ButtonZfix::Start() {
    sc = startSc = gameObject().localScale().x;
    if (speed == 0) speed = 0.3f;
    if (scale == 0) scale = 1.2f;
    // Beginning in the shrinking step, the first frame that moves sc drops it below startSc and
    // turns it to growth.
    step = 1;
}

void ButtonZfix::Update() {
    float change = world().time().deltaTime * speed;
    if (step == 1) {
        sc -= change;
        gameObject().setLocalScale({sc, sc, 1});
        if (sc < startSc) step = 0;
    } else {
        sc += change;
        gameObject().setLocalScale({sc, sc, 1});
        if (sc > startSc * scale) step = 1;
    }
}

}  // namespace tb

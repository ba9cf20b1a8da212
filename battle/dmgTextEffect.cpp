/*
 * Runs the pop as two steps: growth up to 1.1 times the resting size, then a shrink that ends in
 * the fade. All progress lives in the object's scale, step and timer2.
 */
#include "battle/dmgTextEffect.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/TextMesh.h"

namespace tb {

void dmgTextEffect::Describe(TypeBuilder<dmgTextEffect>& t) {
    t.field("timer", &dmgTextEffect::timer)
        .field("speed", &dmgTextEffect::speed)
        .field("start_x", &dmgTextEffect::start_x)
        .field("step", &dmgTextEffect::step)
        .field("timer2", &dmgTextEffect::timer2);
}

void dmgTextEffect::setUniformScale(float s) { gameObject().setLocalScale({s, s, s}); }

void dmgTextEffect::Start() {
    // Read before the shrink below, or the number would come to rest at 80 percent.
    start_x = gameObject().localScale().x;
    gameObject().setLocalScale(gameObject().localScale() * 0.8f);
    speed = 1.5f;
}

void dmgTextEffect::Update() {
    float dt = world().time().deltaTime;
    float x = gameObject().localScale().x;
    if (step == 0) {
        setUniformScale(x + dt * speed);
        if (x + dt * speed > start_x * 1.1f) {
            setUniformScale(start_x * 1.1f);
            step = 1;
        }
        return;
    }
    x -= dt * speed;
    setUniformScale(x);
    // At rest, each frame's shrink dips below start_x again, so the fade keeps running from here
    // on.
    if (x >= start_x) return;
    setUniformScale(start_x);
    timer2 -= dt;
    if (auto* text = gameObject().GetComponent<TextMesh>()) text->color.a = timer2;
    if (timer2 < 0.1f) world().Destroy(&gameObject());
}

}  // namespace tb

#include "opponents/BotMovePivot.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/platform/Random.h"
#include "opponents/BOT.h"

namespace tb {

void BotMovePivot::Describe(TypeBuilder<BotMovePivot>& t) {
    t.field("target", &BotMovePivot::target)
        .field("parents", &BotMovePivot::parents)
        .field("pivot", &BotMovePivot::pivot)
        .field("speedRot", &BotMovePivot::speedRot)
        .field("side", &BotMovePivot::side)
        .field("timer", &BotMovePivot::timer)
        .method("SetParent", &BotMovePivot::SetParent)
        .method("SetMove", &BotMovePivot::SetMove);
}

void BotMovePivot::SetParent(ObjRef pr) {
    parents = pr;
    if (Object* bot = pr.get())
        if (auto* logic = bot->GetComponent<BOT>()) logic->pivotMove = pivot;
}

void BotMovePivot::SetMove(float t) { timer = t; }

void BotMovePivot::Start() {
    speedRot = 300;
    timer = 0.5f;
}

void BotMovePivot::Update() {
    World& w = world();
    float dt = w.time().deltaTime;
    Object& self = gameObject();
    if (Object* bot = parents.get()) self.setPosition(bot->position());
    else w.Destroy(&self);  // goes at the end of the frame; the steps below still run once

    // Exactly the value the bot writes: a new spin is drawn on every frame the bot asks to face.
    if (timer == kFaceTarget) {
        side = 1 - side;
        speedRot = static_cast<float>(w.random().range(20, 470));
    }
    timer -= dt;

    Object* aimAt = target.get();
    if (!aimAt) return;
    if (timer > 0) self.lookAt(aimAt->position(), {0, 1, 0});
    // Facing along the plane, the local x axis lies along depth: turning about it sweeps the aim
    // point around the bot within the plane of the fight.
    if (timer < 0) self.rotateLocal({1, 0, 0}, (side == 0 ? 1 : -1) * speedRot * dt);
    // Fast spins end sooner: 0.755 s at the fastest, 3 s at the slowest.
    if (timer < -(3.1f - 0.005f * speedRot)) timer = 0.2f;
}

}  // namespace tb

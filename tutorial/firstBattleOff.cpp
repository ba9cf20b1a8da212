/*
 * Uses one timer for a wait, a fade to black and a scene load, all in scaled time.
 */
#include "tutorial/firstBattleOff.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

namespace tb {

void firstBattleOff::Describe(TypeBuilder<firstBattleOff>& t) { t.field("timer", &firstBattleOff::timer); }

// Replaces any value set earlier, so the wait is three seconds regardless.
void firstBattleOff::Start() { timer = -3; }

void firstBattleOff::Update() {
    timer += world().time().deltaTime;
    if (timer > 0)
        if (auto* sprite = gameObject().GetComponent<SpriteRenderer>()) sprite->color = Color{0, 0, 0, timer};
    if (timer > 1) world().LoadScene("1");
}

}  // namespace tb

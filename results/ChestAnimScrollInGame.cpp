/*
 * Runs a chest on a timer: the gift is hidden at the start, then shown and paid into the profile
 * once the opening time has passed, and from that frame on the chest slides.
 */
#include "results/ChestAnimScrollInGame.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "profile/Profile.h"

namespace tb {

void ChestAnimScrollInGame::Describe(TypeBuilder<ChestAnimScrollInGame>& t) {
    t.field("ChestAnim", &ChestAnimScrollInGame::ChestAnim)
        .field("GetWeapon", &ChestAnimScrollInGame::GetWeapon)
        .field("timer", &ChestAnimScrollInGame::timer)
        .field("step", &ChestAnimScrollInGame::step);
}

void ChestAnimScrollInGame::Start() {
    if (Object* gift = GetWeapon.get()) gift->SetActive(false);
}

void ChestAnimScrollInGame::Update() {
    const float dt = world().time().deltaTime;
    timer += dt;
    if (timer <= kOpenAfter) return;
    // The timer test stays true on later frames, so step is what keeps the scroll from being paid
    // again.
    if (step == 0) {
        if (Object* gift = GetWeapon.get()) gift->SetActive(true);
        Profile::of(world()).add(key::scrollUpgrade, 1);
        step = 1;
    }
    // Moves along the chest's own up axis, scaled by dt so the speed does not depend on the frame
    // rate.
    if (Object* chest = ChestAnim.get())
        chest->setPosition(chest->position() - chest->up() * (kSlideSpeed * dt));
}

}  // namespace tb

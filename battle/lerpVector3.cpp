/*
 * Closes part of the gap to the fill's scale each frame: at 1/60 s that is 5 percent, so a trail
 * at 1 over a fill at 0.5 moves to 0.975.
 */
#include "battle/lerpVector3.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"

#include <algorithm>

namespace tb {

void lerpVector3::Describe(TypeBuilder<lerpVector3>& t) { t.field("mainHpBar", &lerpVector3::mainHpBar); }

void lerpVector3::Update() {
    Object* fill = mainHpBar.get();
    if (!fill) return;
    float t = std::clamp(world().time().deltaTime * kRate, 0.f, 1.f);
    glm::vec3 s = gameObject().localScale();
    gameObject().setLocalScale(s + (fill->localScale() - s) * t);
}

}  // namespace tb

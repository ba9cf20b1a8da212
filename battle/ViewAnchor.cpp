/*
 * Centres its object on the shown battle area plus an offset, once at the start and again in each
 * LateUpdate.
 */
#include "battle/ViewAnchor.h"

#include "battle/BattleFraming.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace tb {

void ViewAnchor::Describe(TypeBuilder<ViewAnchor>& t) { t.field("offset", &ViewAnchor::offset); }

void ViewAnchor::Start() { place(); }

void ViewAnchor::LateUpdate() { place(); }

void ViewAnchor::place() {
    auto [lo, hi] = BattleFraming::shownArea();
    if (hi.x - lo.x > 1e8f) return;   // no camera: it stays where it was put
    // A view from (-4, 0) to (8, 6) with offset (0, 2) gives (2, 5).
    const glm::vec2 at = (lo + hi) * 0.5f + offset;
    gameObject().setPosition({at.x, at.y, gameObject().position().z});
}

}  // namespace tb

#include "battle/lineRenderPivots.h"

#include "engine/core/Fields.h"
#include "engine/render/LineRenderer.h"

namespace tb {

void lineRenderPivots::Describe(TypeBuilder<lineRenderPivots>& t) {
    t.field("a", &lineRenderPivots::a).field("b", &lineRenderPivots::b);
}

void lineRenderPivots::Update() {
    auto* line = gameObject().GetComponent<LineRenderer>();
    if (!line) return;
    // An end whose object is gone keeps its last place rather than snapping to the origin.
    if (Object* pa = a.get()) line->setPosition(0, pa->position());
    if (Object* pb = b.get()) line->setPosition(1, pb->position());
}

}  // namespace tb

/*
 * Draws a line of one width and colour between two objects, reading both positions afresh at each
 * draw.
 */
#include "engine/runtime/RopeLine.h"

#include "engine/core/Fields.h"
#include "engine/render/RenderSystem.h"

namespace tb {

void RopeLine::Describe(TypeBuilder<RopeLine>& t) {
    t.field("from", &RopeLine::from).field("width", &RopeLine::width).field("color", &RopeLine::color).field("sortingOrder", &RopeLine::sortingOrder);
}

void RopeLine::draw(const DrawContext& ctx) {
    Object* a = from.get();
    // The reference is resolved again at the next draw, so nothing is remembered here.
    if (!a) return;
    ctx.worldLine({a->position(), gameObject().position()}, width, width, color, color, false);
}

}  // namespace tb

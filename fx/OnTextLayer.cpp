/*
 * Sets the sorting order of an object's text mesh once, at the start.
 */
#include "fx/OnTextLayer.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/TextMesh.h"

#include <spdlog/spdlog.h>

namespace tb {

void OnTextLayer::Describe(TypeBuilder<OnTextLayer>& t) { t.field("Order", &OnTextLayer::Order); }

void OnTextLayer::Start() {
    // Zero counts as unset, so a scene can't ask for order 0 itself.
    if (Order == 0) Order = 500;
    if (auto* text = gameObject().GetComponent<TextMesh>()) text->sortingOrder = Order;
    else spdlog::debug("OnTextLayer: \"{}\" has no text mesh to lift", gameObject().name());
}

}  // namespace tb

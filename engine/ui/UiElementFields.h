/*
 * Registers the layout fields shared by UI elements, as a template so that an element's Describe
 * can add them to its own type.
 */
#pragma once

#include "engine/core/Fields.h"
#include "engine/ui/UiElement.h"

namespace tb {

template <class T>
void UiElement::describeRect(TypeBuilder<T>& t) {
    t.field("anchor", &UiElement::anchor)
        .field("pivot", &UiElement::pivot)
        .field("offset", &UiElement::offset)
        .field("size", &UiElement::size)
        .field("inFrame", &UiElement::inFrame)
        .field("sortingOrder", &UiElement::sortingOrder);
}

}  // namespace tb

#pragma once

#include "engine/core/Component.h"

namespace tb {

struct DrawContext;
template <class T> class TypeBuilder;

// Base of everything drawn in the world through the camera. Sorted by sortingOrder, then
// farther (larger z) first.
class Renderer2D : public Component {
public:
    int sortingOrder = 0;
    virtual void draw(const DrawContext& ctx) = 0;
};

// Base of everything drawn in screen pixels on top of the world (the UI widgets of engine/ui/).
// Sorted by sortingOrder, then scene order.
class ScreenRenderer2D : public Component {
public:
    int sortingOrder = 0;
    virtual void drawUi(const DrawContext& ctx) = 0;
};

}  // namespace tb

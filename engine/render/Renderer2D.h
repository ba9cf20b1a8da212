#pragma once

#include "engine/core/Component.h"

#include <glm/vec2.hpp>

#include <optional>

namespace tb {

struct DrawContext;
template <class T> class TypeBuilder;

// A circle in the world's x-y plane (world units) that holds every pixel a renderer puts on screen.
struct DrawBounds {
    glm::vec2 center{0};
    float radius = 0;
};

// Base of everything drawn in the world through the camera. Sorted by sortingOrder, then
// farther (larger z) first.
class Renderer2D : public Component {
public:
    int sortingOrder = 0;
    virtual void draw(const DrawContext& ctx) = 0;
    // Called each frame before draw: where draw would put pixels, so a renderer wholly outside the
    // camera's view is not drawn (the menu keeps its screens side by side; most are out of view).
    // position is the object's world position; stretch is at least how much its transform lengthens
    // any local vector (the product of every level's largest scale). The default, none, means
    // "cannot tell": always drawn. Must be cheap, have no side effects, and err on the large side.
    virtual std::optional<DrawBounds> drawBounds(const DrawContext& ctx, glm::vec2 position, float stretch) {
        (void)ctx, (void)position, (void)stretch;
        return std::nullopt;
    }
};

// Base of everything drawn in screen pixels on top of the world (the UI widgets of engine/ui/).
// Sorted by sortingOrder, then scene order.
class ScreenRenderer2D : public Component {
public:
    int sortingOrder = 0;
    virtual void drawUi(const DrawContext& ctx) = 0;
};

}  // namespace tb

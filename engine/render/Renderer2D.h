#pragma once

#include "engine/core/Component.h"

#include <glm/vec2.hpp>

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

// Base of screen-space UI elements. The rectangle is placed by an anchor on the screen (0..1,
// top-left origin), an offset and a size in reference pixels (a 720-pixel-high screen).
class UiElement : public Component {
public:
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 offset{0};
    glm::vec2 size{100, 40};
    int sortingOrder = 0;

    struct Rect {
        glm::vec2 min, size;
        bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
        glm::vec2 center() const { return min + size * 0.5f; }
    };
    Rect screenRect(glm::vec2 screen, float uiScale) const;
    Rect screenRect() const;   // with the current screen
    virtual void drawUi(const DrawContext& ctx) = 0;

protected:
    template <class T> static void describeRect(TypeBuilder<T>& t);
};

}  // namespace tb

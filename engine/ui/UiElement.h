#pragma once

#include "engine/render/Renderer2D.h"

#include <glm/vec2.hpp>

namespace tb {

template <class T> class TypeBuilder;

// Base of screen-space UI elements. The rectangle is placed by an anchor in the game's view (0..1,
// top-left origin; the view is the screen less the strips kept for banners), an offset and a size
// in reference pixels (a 720-pixel-high view).
class UiElement : public ScreenRenderer2D {
public:
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 offset{0};
    glm::vec2 size{100, 40};
    // Laid out in the widest 16:9 frame the view holds, centred, instead of on the whole view: on
    // a narrower or wider screen the element stays where a camera that keeps a 16:9 view (the
    // menu's) draws the world under it, at that view's scale.
    bool inFrame = false;

    struct Rect {
        glm::vec2 min, size;
        bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
        glm::vec2 center() const { return min + size * 0.5f; }
    };
    Rect screenRect(glm::vec2 viewMin, glm::vec2 viewSize, float uiScale) const;
    Rect screenRect(glm::vec2 screen, float uiScale) const { return screenRect({0, 0}, screen, uiScale); }
    Rect screenRect(const DrawContext& ctx) const;
    Rect screenRect() const;   // in the current view
    // Screen pixels per reference pixel for this element: uiScale, or its frame's scale.
    float scaleOn(glm::vec2 viewSize, float uiScale) const;
    float scaleOn(const DrawContext& ctx) const;

protected:
    template <class T> static void describeRect(TypeBuilder<T>& t);
};

}  // namespace tb

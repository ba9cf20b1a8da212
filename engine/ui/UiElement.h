#pragma once

#include "engine/render/Renderer2D.h"

#include <glm/vec2.hpp>

namespace tb {

template <class T> class TypeBuilder;

// Base of screen-space UI elements. The rectangle is placed by an anchor on the screen (0..1,
// top-left origin), an offset and a size in reference pixels (a 720-pixel-high screen).
class UiElement : public ScreenRenderer2D {
public:
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 offset{0};
    glm::vec2 size{100, 40};
    // Laid out in the widest 16:9 frame the screen holds, centred, instead of on the whole screen:
    // on a narrower or wider screen the element stays where a camera that keeps a 16:9 view (the
    // menu's) draws the world under it, at that view's scale.
    bool inFrame = false;

    struct Rect {
        glm::vec2 min, size;
        bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
        glm::vec2 center() const { return min + size * 0.5f; }
    };
    Rect screenRect(glm::vec2 screen, float uiScale) const;
    // Screen pixels per reference pixel for this element: uiScale, or its frame's scale.
    float scaleOn(glm::vec2 screen, float uiScale) const;
    Rect screenRect() const;   // with the current screen

protected:
    template <class T> static void describeRect(TypeBuilder<T>& t);
};

}  // namespace tb

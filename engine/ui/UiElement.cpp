#include "engine/ui/UiElement.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace tb {

UiElement::Rect UiElement::screenRect(glm::vec2 screen, float uiScale) const {
    glm::vec2 sz = size * uiScale;
    glm::vec2 at = anchor * screen + offset * uiScale;
    return {at - pivot * sz, sz};
}

UiElement::Rect UiElement::screenRect() const {
    World* w = World::current();
    if (w && w->render()) return screenRect(w->render()->screenSize(), w->render()->uiScale());
    return screenRect({1280, 720}, 1);
}

}  // namespace tb

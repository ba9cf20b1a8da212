#include "engine/ui/UiElement.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace tb {

UiElement::Rect UiElement::screenRect(glm::vec2 viewMin, glm::vec2 viewSize, float uiScale) const {
    glm::vec2 sz = size * uiScale;
    glm::vec2 at = viewMin + anchor * viewSize + offset * uiScale;
    return {at - pivot * sz, sz};
}

UiElement::Rect UiElement::screenRect(const DrawContext& ctx) const {
    return screenRect(ctx.viewMin, ctx.view(), ctx.uiScale);
}

UiElement::Rect UiElement::screenRect() const {
    World* w = World::current();
    if (w && w->render()) return screenRect(w->render()->viewMin(), w->render()->viewSize(), w->render()->uiScale());
    return screenRect({1280, 720}, 1);
}

}  // namespace tb

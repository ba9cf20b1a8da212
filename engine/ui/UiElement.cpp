#include "engine/ui/UiElement.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>

namespace tb {

namespace {
constexpr glm::vec2 kFrame{1280, 720};   // reference pixels of the 16:9 frame

float frameScale(glm::vec2 screen) { return std::max(0.01f, std::min(screen.x / kFrame.x, screen.y / kFrame.y)); }
}  // namespace

float UiElement::scaleOn(glm::vec2 screen, float uiScale) const { return inFrame ? frameScale(screen) : uiScale; }

UiElement::Rect UiElement::screenRect(glm::vec2 screen, float uiScale) const {
    if (!inFrame) {
        glm::vec2 sz = size * uiScale;
        glm::vec2 at = anchor * screen + offset * uiScale;
        return {at - pivot * sz, sz};
    }
    const float s = frameScale(screen);
    const glm::vec2 frame = kFrame * s;
    const glm::vec2 origin = (screen - frame) * 0.5f;
    glm::vec2 sz = size * s;
    glm::vec2 at = origin + anchor * frame + offset * s;
    return {at - pivot * sz, sz};
}

UiElement::Rect UiElement::screenRect() const {
    World* w = World::current();
    if (w && w->render()) return screenRect(w->render()->screenSize(), w->render()->uiScale());
    return screenRect({1280, 720}, 1);
}

}  // namespace tb

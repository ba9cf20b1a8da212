/*
 * Places an element's rectangle in screen pixels. The overloads taking a draw context or the
 * current view both end in the one taking view corner, size and scale, so drawing and hit tests
 * agree while they see the same view.
 */
#include "engine/ui/UiElement.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>

namespace tb {

namespace {
constexpr glm::vec2 kFrame{1280, 720};   // reference pixels of the 16:9 frame

// The smaller ratio makes the whole frame fit; the floor keeps the scale above zero for an empty
// view.
float frameScale(glm::vec2 view) { return std::max(0.01f, std::min(view.x / kFrame.x, view.y / kFrame.y)); }
}  // namespace

float UiElement::scaleOn(glm::vec2 viewSize, float uiScale) const { return inFrame ? frameScale(viewSize) : uiScale; }

float UiElement::scaleOn(const DrawContext& ctx) const { return scaleOn(ctx.view(), ctx.uiScale); }

UiElement::Rect UiElement::screenRect(glm::vec2 viewMin, glm::vec2 viewSize, float uiScale) const {
    if (inFrame) {
        const float s = frameScale(viewSize);
        const glm::vec2 frame = kFrame * s;
        // The frame replaces the view for the shared formula below: in a 1600x720 view the scale
        // is 1 and the frame starts 160 pixels in, so anchor x 0 lands there.
        viewMin += (viewSize - frame) * 0.5f;
        viewSize = frame;
        uiScale = s;
    }
    glm::vec2 sz = size * uiScale;
    glm::vec2 at = viewMin + anchor * viewSize + offset * uiScale;
    // The pivot is the point of the element that sits on the anchor: 0 is its top-left corner, 0.5
    // its centre.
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

/*
 * Maps between screen pixels and world units for an orthographic camera. Each conversion asks the
 * current world's renderer for the view rectangle again, and nothing is cached here. halfHeight()
 * sets the scale, pixelsPerUnit() derives from it, and both conversions share it, so they undo
 * each other in x and y.
 */
#include "engine/render/Camera.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace tb {

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.field("orthographicSize", &Camera::orthographicSize)
        .field("minHalfWidth", &Camera::minHalfWidth)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("isMain", &Camera::isMain)
        .field("drawAheadAt", &Camera::drawAheadAt);
}

glm::vec2 screenSize() {
    World* w = World::current();
    if (w && w->render()) return w->render()->screenSize();
    return {1280, 720};
}

ViewRect gameView() {
    World* w = World::current();
    if (w && w->render()) return {w->render()->viewMin(), w->render()->viewSize()};
    // The ViewRect defaults match the fallback of screenSize(): 1280 by 720 from the origin.
    return {};
}

Camera* Camera::main() {
    World* w = World::current();
    if (!w) return nullptr;
    Camera* found = nullptr;
    w->findActive([&](Object& o) {
        if (auto* c = o.GetComponent<Camera>(); c && c->enabled() && c->isMain) found = c;
        return found != nullptr;
    });
    return found;
}

float Camera::halfHeight() const {
    glm::vec2 s = gameView().size;
    // The floor keeps pixelsPerUnit() from dividing by zero.
    float h = std::max(orthographicSize, 0.01f);
    // With size 5 and minHalfWidth 8, a 1024 by 768 view needs 8 * 768 / 1024 = 6, so 6 wins.
    if (minHalfWidth > 0 && s.x > 0) h = std::max(h, minHalfWidth * s.y / s.x);
    return h;
}

float Camera::pixelsPerUnit() const { return gameView().size.y / (2 * halfHeight()); }

glm::vec2 Camera::halfExtents() const {
    glm::vec2 s = gameView().size;
    return {halfHeight() * s.x / s.y, halfHeight()};
}

glm::vec3 Camera::screenToWorld(glm::vec2 px) const {
    ViewRect v = gameView();
    glm::vec2 mid = v.min + v.size * 0.5f;
    float ppu = pixelsPerUnit();
    glm::vec3 c = gameObject().position();
    // Pixel y grows downward and world y upward, hence the minus.
    return {c.x + (px.x - mid.x) / ppu, c.y - (px.y - mid.y) / ppu, 0};
}

glm::vec2 Camera::worldToScreen(glm::vec3 w) const {
    ViewRect v = gameView();
    glm::vec2 mid = v.min + v.size * 0.5f;
    float ppu = pixelsPerUnit();
    glm::vec3 c = gameObject().position();
    return {mid.x + (w.x - c.x) * ppu, mid.y - (w.y - c.y) * ppu};
}

}  // namespace tb

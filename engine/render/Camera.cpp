#include "engine/render/Camera.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace tb {

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.field("orthographicSize", &Camera::orthographicSize)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("isMain", &Camera::isMain);
}

glm::vec2 screenSize() {
    World* w = World::current();
    if (w && w->render()) return w->render()->screenSize();
    return {1280, 720};
}

Camera* Camera::main() {
    World* w = World::current();
    if (!w) return nullptr;
    for (Object* o : w->sceneOrder()) {
        if (!o->activeInHierarchy()) continue;
        if (auto* c = o->GetComponent<Camera>())
            if (c->enabled() && c->isMain) return c;
    }
    return nullptr;
}

float Camera::pixelsPerUnit() const { return screenSize().y / (2 * std::max(orthographicSize, 0.01f)); }

glm::vec2 Camera::halfExtents() const {
    glm::vec2 s = screenSize();
    return {orthographicSize * s.x / s.y, orthographicSize};
}

glm::vec3 Camera::screenToWorld(glm::vec2 px) const {
    glm::vec2 s = screenSize();
    float ppu = pixelsPerUnit();
    glm::vec3 c = gameObject().position();
    return {c.x + (px.x - s.x * 0.5f) / ppu, c.y - (px.y - s.y * 0.5f) / ppu, 0};
}

glm::vec2 Camera::worldToScreen(glm::vec3 w) const {
    glm::vec2 s = screenSize();
    float ppu = pixelsPerUnit();
    glm::vec3 c = gameObject().position();
    return {s.x * 0.5f + (w.x - c.x) * ppu, s.y * 0.5f - (w.y - c.y) * ppu};
}

}  // namespace tb

#include "battle/CameraMovement.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"

#include <glm/geometric.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace tb {

void CameraMovement::Describe(TypeBuilder<CameraMovement>& t) {
    t.field("speed", &CameraMovement::speed)
        .field("posCorrection", &CameraMovement::posCorrection)
        .field("hero", &CameraMovement::hero)
        .field("view", &CameraMovement::view)
        .field("minY", &CameraMovement::minY)
        .field("maxY", &CameraMovement::maxY)
        .field("minX", &CameraMovement::minX)
        .field("maxX", &CameraMovement::maxX);
}

void CameraMovement::Start() {
    // Camera templates cannot name the scene's hero, so an empty field means the usual player body.
    if (!hero) hero = world().Find("HERO/_BodyMain");
    if (!hero) {
        spdlog::debug("CameraMovement on \"{}\": no hero to follow; only the bounds apply", gameObject().name());
        return;
    }
    posCorrection = gameObject().position() - hero->position();
}

void CameraMovement::LateUpdate() {
    glm::vec3 cam = gameObject().position();
    if (Object* h = hero.get()) {
        glm::vec3 target = h->position() + posCorrection;
        // The farther the hero, the faster the camera closes in; from 1.5 / frame time on it jumps.
        speed = glm::length(target - cam) / 1.5f;
        float t = std::clamp(world().time().deltaTime * speed, 0.f, 1.f);
        cam += (target - cam) * t;
    }
    if (cam.x > maxX) cam.x = maxX;
    else if (cam.x < minX) cam.x = minX;
    if (cam.y > maxY) cam.y = maxY;
    else if (cam.y < minY) cam.y = minY;
    gameObject().setPosition(cam);
}

}  // namespace tb

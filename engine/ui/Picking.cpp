/*
 * Converts the pointer position to a world point through the main camera and passes its x and y,
 * with the camera's position, to the physics ray query.
 */
#include "engine/ui/Picking.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"

namespace tb {

Collider2D* pickFromCamera(World& world) {
    Camera* cam = Camera::main();
    if (!cam) return nullptr;
    glm::vec3 point = cam->screenToWorld(world.input().pointerPosition());
    return world.physics().RaycastFromCamera(cam->gameObject().position(), glm::vec2(point));
}

}  // namespace tb

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec3.hpp>

namespace tb {

template <class T> class TypeBuilder;

// On the main camera: follows the player's body with a lag that shrinks as the distance grows, and
// keeps the camera inside the arena's bounds, also once the hero is gone.
class CameraMovement : public Component {
public:
    static void Describe(TypeBuilder<CameraMovement>& t);

    float speed = 0;                // follow rate of the last frame: distance to the target / 1.5
    glm::vec3 posCorrection{0};     // camera position minus hero position, taken before the first frame
    ObjRef hero;                    // the player's body; "HERO/_BodyMain" when the scene leaves it empty
    float view = 0;                 // kept for the scenes that set it; no rule reads it
    float minY = 0, maxY = 0;       // bounds of the camera position, world units
    float minX = 0, maxX = 0;

    // Before the first frame: remembers where the camera stands relative to the hero.
    void Start() override;
    // After every other component's frame, so it sees the fighters where the physics left them.
    void LateUpdate() override;
};

}  // namespace tb

/*
 * Jolts the camera sideways while a fading strength lasts. ShakeCamera sets the strength; Update
 * lowers it and, whenever the timer runs out, flips side and moves the object along its right
 * axis. Callers reach the component through onMainCamera and must handle null.
 */
#include "battle/CameraShake.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace tb {

void CameraShake::Describe(TypeBuilder<CameraShake>& t) {
    t.field("shakeStrange", &CameraShake::shakeStrange)
        .field("side", &CameraShake::side)
        .field("timer", &CameraShake::timer)
        .method("ShakeCamera", &CameraShake::ShakeCamera);
}

void CameraShake::ShakeCamera(float strange) { shakeStrange = strange > kMaxStrength ? kMaxStrength : strange; }

CameraShake* CameraShake::onMainCamera() {
    Camera* cam = Camera::main();
    return cam ? cam->gameObject().GetComponent<CameraShake>() : nullptr;
}

void CameraShake::Update() {
    float dt = world().time().deltaTime;
    shakeStrange -= kFadePerSecond * dt;
    if (shakeStrange <= 0) return;
    timer -= dt;
    if (timer >= 0) return;
    timer = kFlipSeconds;
    int old = side;
    side = 1 - side;
    Object& cam = gameObject();
    // With side at 0 or 1, one branch runs per jolt: 1 to 0 moves right, 0 to 1 left.
    if (old == 1) cam.setPosition(cam.position() + cam.right() * shakeStrange);
    if (side == 1) cam.setPosition(cam.position() - cam.right() * shakeStrange);
}

}  // namespace tb

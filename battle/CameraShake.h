#pragma once

#include "engine/core/Component.h"

namespace tb {

template <class T> class TypeBuilder;

// On the main camera: jolts it right and left every 0.03 seconds with a strength that fades by 0.9
// per second. The follow of CameraMovement pulls it back each frame.
class CameraShake : public Component {
public:
    static void Describe(TypeBuilder<CameraShake>& t);

    static constexpr float kMaxStrength = 0.55f;   // world units; a harder hit shakes no more
    static constexpr float kFadePerSecond = 0.9f;
    static constexpr float kFlipSeconds = 0.03f;

    float shakeStrange = 0;   // current strength, world units; at or below 0 the camera is still
    int side = 0;             // 0 or 1, flips at every jolt
    float timer = 0;          // seconds to the next jolt

    // Starts a shake of `strange`, at most kMaxStrength. It replaces the running one, also when
    // weaker: the latest hit sets the feel. Called with damage × 0.05 when the player hits or is hit.
    void ShakeCamera(float strange);
    // The shake on the main camera, or none (a scene without one, a menu).
    static CameraShake* onMainCamera();

    void Update() override;
};

}  // namespace tb

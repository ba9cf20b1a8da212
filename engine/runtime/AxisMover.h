#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tb {

template <class T> class TypeBuilder;
class Rigidbody2D;

// Drives its body's velocity from the axes "Horizontal" and "Vertical" (keys, stick, joystick).
// Used by the engine's demo scene; the game steers its fighters itself.
class AxisMover : public Component {
public:
    static void Describe(TypeBuilder<AxisMover>& t);
    float speed = 8;   // world units per second at full tilt
    void Awake() override;
    void FixedUpdate() override;

private:
    Ref<Rigidbody2D> body_;
};

}  // namespace tb

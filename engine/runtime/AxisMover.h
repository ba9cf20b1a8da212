#pragma once

#include "engine/core/Component.h"

namespace tb {

template <class T> class TypeBuilder;

// Drives its body's velocity from the axes "Horizontal" and "Vertical" (keys, stick, joystick).
// Used by the engine's demo scene; the game steers its fighters itself.
class AxisMover : public Component {
public:
    static void Describe(TypeBuilder<AxisMover>& t);
    float speed = 8;   // world units per second at full tilt
    void FixedUpdate() override;
};

}  // namespace tb

#pragma once

#include "engine/core/Component.h"

#include <glm/vec2.hpp>

namespace tb {

template <class T> class TypeBuilder;

// A scene's physics settings, applied when the scene loads.
class Physics2DSettings : public Component {
public:
    static void Describe(TypeBuilder<Physics2DSettings>& t);
    glm::vec2 gravity{0, -9.81f};
    int velocityIterations = 8;
    int positionIterations = 3;
    void Awake() override;
};

}  // namespace tb

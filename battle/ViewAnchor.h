#pragma once

#include "engine/core/Component.h"

#include <glm/vec2.hpp>

namespace tb {

template <class T> class TypeBuilder;

// Keeps a world object (a countdown, a caption) at a fixed spot of the battle's view: `offset`
// world units from the middle of what the main camera shows beside the HUD, wherever the arena
// lies and however the camera follows. Its depth stays as placed.
class ViewAnchor : public Component {
public:
    static void Describe(TypeBuilder<ViewAnchor>& t);

    glm::vec2 offset{0};

    void Start() override;
    // After the camera has followed, so the spot is where the view is drawn.
    void LateUpdate() override;

private:
    void place();
};

}  // namespace tb

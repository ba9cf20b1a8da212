#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace tb {

template <class T> class TypeBuilder;

// An orthographic camera looking along +z at the plane of the fight.
class Camera : public Component {
public:
    static void Describe(TypeBuilder<Camera>& t);

    float orthographicSize = 5;   // half the visible height, in world units
    // The least half width it shows, in world units; 0 for none. On a screen narrower than that
    // at orthographicSize (4:3 beside 16:9), it shows more height instead, so a layout made for a
    // wide screen keeps its sides.
    float minHalfWidth = 0;
    Color backgroundColor{0.12f, 0.14f, 0.2f, 1};
    bool isMain = true;
    // Places the object carrying the camera (its topmost ancestor, or the camera's own object)
    // takes to show other views: a menu's screens standing side by side. The view from each is
    // drawn ahead of time, a little at a time while frames leave time, on devices that keep
    // pictures (RenderDevice::wantsViewAhead); the first frame showing one then costs only what
    // differs from that picture.
    std::vector<glm::vec2> drawAheadAt;

    // The first active main camera of the scene, or none.
    static Camera* main();
    glm::vec3 screenToWorld(glm::vec2 screenPixel) const;
    glm::vec2 worldToScreen(glm::vec3 world) const;
    float pixelsPerUnit() const;
    glm::vec2 halfExtents() const;   // half width and half height of the view, world units

private:
    float halfHeight() const;        // orthographicSize, raised to keep minHalfWidth
};

// Screen width and height in pixels; the headless screen is 1280 × 720.
glm::vec2 screenSize();
// The game's view on the screen (RenderSystem::setInsets): its top-left corner and its size, pixels.
struct ViewRect {
    glm::vec2 min{0}, size{1280, 720};
};
ViewRect gameView();

}  // namespace tb

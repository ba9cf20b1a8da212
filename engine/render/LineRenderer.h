#pragma once

#include "engine/core/Color.h"
#include "engine/render/Renderer2D.h"

#include <glm/vec3.hpp>

#include <vector>

namespace tb {

template <class T> class TypeBuilder;

// A strip of line segments through its points (world space, or the object's space).
class LineRenderer : public Renderer2D {
public:
    static void Describe(TypeBuilder<LineRenderer>& t);

    // The most points a line may have: each costs a quad and a round joint every frame, so a line of a
    // hundred thousand would take seconds a frame. Content past it is refused; code past it is cut, with a
    // warning.
    static constexpr size_t kMaxPoints = 1024;

    std::vector<glm::vec3> positions;
    bool useWorldSpace = true;
    float startWidth = 0.1f;   // world units
    float endWidth = 0.1f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};
    bool loop = false;

    void setPosition(int index, glm::vec3 p);  // an index at or past kMaxPoints is refused
    void draw(const DrawContext& ctx) override;
    std::optional<DrawBounds> drawBounds(const DrawContext& ctx, glm::vec2 position, float stretch) override;

private:
    // The points drawn this frame: all of them, or the first kMaxPoints.
    size_t drawnPoints();
    bool warnedTooMany_ = false;
};

}  // namespace tb

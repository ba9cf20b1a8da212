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

    std::vector<glm::vec3> positions;
    bool useWorldSpace = true;
    float startWidth = 0.1f;   // world units
    float endWidth = 0.1f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};
    bool loop = false;

    void setPosition(int index, glm::vec3 p);
    void draw(const DrawContext& ctx) override;
};

}  // namespace tb

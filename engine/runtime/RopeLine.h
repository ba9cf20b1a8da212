#pragma once

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer2D.h"

namespace tb {

template <class T> class TypeBuilder;

// Draws a line from its object to another while both exist.
class RopeLine : public Renderer2D {
public:
    static void Describe(TypeBuilder<RopeLine>& t);
    ObjRef from;
    float width = 0.05f;
    Color color{1, 1, 1, 1};
    void draw(const DrawContext& ctx) override;
};

}  // namespace tb

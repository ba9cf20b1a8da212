#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tb {

template <class T> class TypeBuilder;

// Keeps the two points of its object's LineRenderer on two objects (a rope, a tether).
class lineRenderPivots : public Component {
public:
    static void Describe(TypeBuilder<lineRenderPivots>& t);

    ObjRef a;   // point 0 follows it
    ObjRef b;   // point 1 follows it

    void Update() override;
};

}  // namespace tb

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tb {

template <class T> class TypeBuilder;

// On a limb: keeps it at its anchor point on the body every frame, so a hard hit cannot tear the
// ragdoll apart on screen. Stats removes it from every limb at death, and the limbs fall apart.
class bodyPointFix : public Component {
public:
    static void Describe(TypeBuilder<bodyPointFix>& t);

    ObjRef pivot;   // the anchor point

    void Update() override;
};

}  // namespace tb

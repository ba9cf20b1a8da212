#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tb {

template <class T> class TypeBuilder;

// The trailing copy of a health bar's fill: its scale eases toward the fill's, so a hit shows the
// health just lost for a moment before the trail catches up.
class lerpVector3 : public Component {
public:
    static void Describe(TypeBuilder<lerpVector3>& t);

    static constexpr float kRate = 3;   // fraction of the gap closed per second

    ObjRef mainHpBar;   // the fill it trails

    void Update() override;
};

}  // namespace tb

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tb {

template <class T> class TypeBuilder;

// A fighter's floating health bar. Placed in the scene as a child of the body "_BodyMain"; before
// its first frame it leaves the body so it does not turn with the ragdoll, hands its fill to the
// fighter's Stats ("SetHpBar") and then only follows the body's position. The fill sits two levels
// below this object, because at death Stats destroys the object two levels above the fill.
class hpBar : public Component {
public:
    static void Describe(TypeBuilder<hpBar>& t);

    ObjRef hpbar;   // the fill: its x-scale is the health share, 1 at full health
    ObjRef parnt;   // the body the bar follows; taken from the bar's parent before the first frame

    static constexpr const char* kInnerName = "levelbar_shkala";   // children of the fill that turn red on bots

    void Start() override;
    void Update() override;
};

}  // namespace tb

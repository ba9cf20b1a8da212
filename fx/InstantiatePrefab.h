#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tb {

template <class T> class TypeBuilder;

// An effect that follows a fighter: sent "DoScript" with a body (the revive effect is), it makes a
// copy of its effect template here, as its own child, follows the body and goes 4 seconds later.
class InstantiatePrefab : public Component {
public:
    static void Describe(TypeBuilder<InstantiatePrefab>& t);

    PrefabRef prefab;  // the effect; set in the scene
    ObjRef obj;        // the object followed

    // The message "DoScript": follow `ob` with a new copy of the effect for 4 seconds.
    void DoScript(ObjRef ob);

    void Update() override;
};

}  // namespace tb

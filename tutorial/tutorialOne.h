#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace tb {

template <class T> class TypeBuilder;

// A position check of a scene's chain: once every object of `items` stands at x ≤ posX, it shows
// the next piece, and removes itself and `destObject`. An empty list passes at once; an item that
// no longer exists does not hold it back.
class tutorialOne : public Component {
public:
    static void Describe(TypeBuilder<tutorialOne>& t);

    ObjRef nextObject;          // shown when the check passes, or none
    ObjRef destObject;          // removed with the check, or none
    std::vector<ObjRef> items;  // the objects that must be at x ≤ posX
    float posX = 0;

    void Update() override;
};

}  // namespace tb

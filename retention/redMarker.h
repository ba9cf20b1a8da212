#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace tb {

template <class T> class TypeBuilder;

// An attention marker that goes once everything it points at is gone: from the moment its timer
// has run down below half a second, on every frame it counts the watched objects that no longer
// exist, and when that is all of them it removes its own object and `gift`. (The shop's marker
// watches the free daily offers, which remove themselves once claimed.)
class redMarker : public Component {
public:
    static void Describe(TypeBuilder<redMarker>& t);

    float timer = 0;              // seconds; counts down every frame and is never reset
    std::vector<ObjRef> objects;  // what the marker points at
    int nullNum = 0;              // how many objects there are, taken before the first frame
    ObjRef gift;                  // a second object removed together with the marker

    static constexpr float kWatchBelow = 0.5f;

    void Start() override;
    void Update() override;
};

}  // namespace tb

#pragma once

#include "engine/core/Component.h"

namespace tb {

template <class T> class TypeBuilder;

// Holds a panel's close button out of view for a while, so the panel is read before it can be closed.
// Before its first frame it moves its object 999 units along its own x axis; every frame it counts the
// frame time off `timer`, and once that is below 0 it moves the object back and removes itself. It counts
// scaled time: on a panel that freezes the game (time scale 0) the button would never come back, so such
// panels do not use it. A timer of 0 or less brings the button back on the first frame.
class ExitButtonShow : public Component {
public:
    static void Describe(TypeBuilder<ExitButtonShow>& t);

    static constexpr float kAway = 999;

    float timer = 0;  // seconds before the button comes back

    void Start() override;
    void Update() override;
};

}  // namespace tb

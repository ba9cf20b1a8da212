#pragma once

#include "engine/core/Component.h"

namespace tb {

template <class T> class TypeBuilder;

// The bounce of a pressed button: added to the button when it is pressed (by the match controller
// and by the menu), it drops the button to 80 percent, grows it to 110 percent, settles it at its
// own size and removes itself. Scaled time: a frozen game holds the bounce where it is.
class ButtonClickEffect : public Component {
public:
    static void Describe(TypeBuilder<ButtonClickEffect>& t);

    float timer = 0;    // kept for the scenes that set it; no rule reads it
    float speed = 0;    // scale change per second; 1.5 from the first frame on
    float start_x = 0;  // the button's own x-scale, where it comes to rest
    int step = 0;       // 0 while growing, 1 while settling

    void Start() override;
    void Update() override;
};

}  // namespace tb

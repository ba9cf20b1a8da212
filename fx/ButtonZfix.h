#pragma once

#include "engine/core/Component.h"

namespace tb {

template <class T> class TypeBuilder;

// A button that calls for the thumb: it pulses between its own size and `scale` times it, its
// depth scale kept at 1. Scaled time.
class ButtonZfix : public Component {
public:
    static void Describe(TypeBuilder<ButtonZfix>& t);

    float sc = 0;       // the current scale
    float startSc = 0;  // the scale at the start: the small end of the pulse
    int step = 0;       // 1 while shrinking, 0 while growing
    float scale = 0;    // the large end, as a multiple of the start; 0 means 1.2
    float speed = 0;    // scale units per second; 0 means 0.3

    void Start() override;
    void Update() override;
};

}  // namespace tb

#pragma once

#include "engine/core/Component.h"

namespace tb {

template <class T> class TypeBuilder;

// The pop of a floating damage or healing number: it grows from 80 to 110 percent, settles at 100
// percent and fades out over about 0.9 seconds, then destroys its object (about 1.2 seconds in all).
// Disabled on the scene's number templates "dmgText" and "restoreHp"; whoever copies one enables
// the copy's component, and the pop starts on the next frame.
class dmgTextEffect : public Component {
public:
    static void Describe(TypeBuilder<dmgTextEffect>& t);

    float timer = 0;     // kept for the scenes that set it; no rule reads it
    float speed = 0;     // scale change per second; 1.5 from the first frame on
    float start_x = 0;   // the x-scale the number was made with, its resting size
    int step = 0;        // 0 while growing, 1 while settling and fading
    float timer2 = 1;    // remaining opacity; the number goes when it drops below 0.1

    void Start() override;
    void Update() override;

private:
    void setUniformScale(float s);
};

}  // namespace tb

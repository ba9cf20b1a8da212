#pragma once

#include "engine/core/Component.h"

namespace tb {

template <class T> class TypeBuilder;

// A swing about the object's own z axis: the turning rate climbs from 0 to speed × maxTime degrees
// per second one way, flips at maxTime and falls back to 0, so each half turns the object by
// speed × maxTime² / 2 degrees and it rocks about its starting angle. Scaled time.
class rotatePingPongZ : public Component {
public:
    static void Describe(TypeBuilder<rotatePingPongZ>& t);

    float maxTime = 0;  // seconds of one half swing; set in the scene
    float speed = 0;    // degrees per second per second of the half swing; set in the scene
    float timer = 0;    // where in the half swing it is, 0 to maxTime
    int side = 0;       // 0 while timer climbs (turning negative), 1 while it falls (positive)

    void Update() override;
};

}  // namespace tb

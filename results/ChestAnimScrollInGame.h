#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tb {

template <class T>
class TypeBuilder;

// The upgrade-scroll chest of a milestone story victory: 1.5 s after it appears it opens, shows
// the scroll and adds it to the profile once, and the chest picture slides away downwards.
class ChestAnimScrollInGame : public Component {
public:
    static void Describe(TypeBuilder<ChestAnimScrollInGame>& t);

    ObjRef ChestAnim;  // the chest picture that slides away
    ObjRef GetWeapon;  // what the chest gives, hidden until it opens
    float timer = 0;   // seconds since the chest appeared
    int step = 0;      // 0 closed, 1 opened

    static constexpr float kOpenAfter = 1.5f;
    static constexpr float kSlideSpeed = 25.f;  // units per second

    void Start() override;
    void Update() override;
};

}  // namespace tb

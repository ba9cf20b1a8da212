#pragma once

#include "engine/core/Component.h"

namespace tb {

template <class T> class TypeBuilder;

// A title that says its piece and goes: after `delay` seconds of game time the text and sprite of
// its object fade out over `duration` seconds, then the object is removed. A banner shown over the
// fight this way never stays in the way of it.
class FadeOut : public Component {
public:
    static void Describe(TypeBuilder<FadeOut>& t);

    float delay = 2;      // seconds shown at full strength
    float duration = 0.8f;   // seconds of fading
    float timer = 0;

    void Start() override;
    void Update() override;

private:
    float textAlpha_ = 1, spriteAlpha_ = 1;
};

}  // namespace tb

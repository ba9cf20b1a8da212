#pragma once

#include "engine/core/Component.h"

namespace tb {

template <class T> class TypeBuilder;

// Fades the screen to black and goes to the first story level: on an object with a sprite that
// covers the view, it waits three seconds, darkens the sprite over one second and loads "1".
class firstBattleOff : public Component {
public:
    static void Describe(TypeBuilder<firstBattleOff>& t);

    float timer = 0;  // from -3; the sprite's alpha once above 0

    void Start() override;
    void Update() override;
};

}  // namespace tb

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tb {

template <class T>
class TypeBuilder;

// The root of a result screen (victory or defeat). The match controller puts the copy under the
// camera with its reward panel already paid; this only reveals it: the title after 1 s, the
// panel's dark backdrop fading in from 4.1 s, and the amounts and buttons once it is nearly opaque.
// Runs in scaled time: the battle's time scale is 1 when it ends.
class victoryMainPrefab : public Component {
public:
    static void Describe(TypeBuilder<victoryMainPrefab>& t);

    ObjRef resurces;         // the reward panel ("GetResourcesPlayMode", carrying GetResources)
    ObjRef resurcesBg;       // the panel's backdrop, a sprite renderer whose colour fades in
    ObjRef resurcesContain;  // the panel's contents: amounts and buttons
    ObjRef textVictory;      // the title
    bool defeat = false;     // a defeat screen: the backdrop is a dark red instead of a dark blue
    float timer = 0;         // seconds since the screen's first frame
    float timer2 = 0;        // seconds since the backdrop began to fade in; also its alpha
    int step = 0;            // 0 nothing shown, 1 title, 2 backdrop fading in, 3 amounts shown

    static constexpr float kTitleAt = 1.f;
    static constexpr float kPanelAt = 4.1f;
    static constexpr float kContentsAfterFade = 0.85f;

    // Before the first frame: everything but the root hidden, the panel out of view.
    void Start() override;
    void Update() override;
};

}  // namespace tb

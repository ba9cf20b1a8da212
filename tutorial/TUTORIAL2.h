#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "tutorial/LessonScene.h"

namespace tb {

template <class T> class TypeBuilder;

// The second battle's lesson, on the main camera of the scene "2": a dialog, then the player lets
// go of the weapon (the fighter control moves the lesson from step 99 to 3), a second dialog, then
// the player picks up the weapon the arrow points at (the arrow moves it from 999 to 7), and only
// then does the opponent "BOT" enter. A lesson finished once (the profile's "lessonWeapon") never
// comes back; a step set from outside to one the lesson does not have ends it at once with the
// opponent in, and a step that waits for the player never holds the game frozen.
class TUTORIAL2 : public Component {
public:
    static void Describe(TypeBuilder<TUTORIAL2>& t);

    ObjRef tutor1;          // "tutorial1": the first dialog
    ObjRef tutor3;          // "tutorial3": the second dialog
    ObjRef tapContin1;      // "tapContin1"
    ObjRef tapContin2;      // "tapContin2"
    ObjRef canvButton;      // "ButtonReleaseWeap": hidden in the first frame, shown for the release
    ObjRef tapReleaseHand;  // "tapReleaseHand": the hand at the release button
    ObjRef weaponArrow;     // "weaponArrow": the pointer at the weapon to pick up
    ObjRef BOT;             // "BOT": the opponent, kept out until the weapon is picked up
    int step = 0;           // written by the fighter control (99 to 3) and the weapon arrow (to 7)
    float timer1 = 0;       // step 0, scaled
    float timer2 = 0;       // step 1, unscaled
    float timer3 = 0;       // steps 3 and 4, scaled
    float timer4 = 0;       // step 5, unscaled

    static constexpr int kWaitRelease = 99;
    static constexpr int kWaitPickUp = 999;
    static constexpr int kLastStep = 8;

    // The lesson on the main camera, or none.
    static TUTORIAL2* onMainCamera();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void finish();
    lesson::Freeze freeze_;
    bool finished_ = false;
    bool hidRelease_ = false;  // the release control is hidden by the lesson, not by the fighter
};

}  // namespace tb

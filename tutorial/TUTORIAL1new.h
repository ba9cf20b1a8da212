#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "tutorial/LessonScene.h"

namespace tb {

template <class T> class TypeBuilder;

// The first battle's lesson: the player walks to a spot (x > -25, y > 2), the game freezes, the
// camera glides over to the opponent who now enters, a sword flashes with its sound, the camera
// comes back, a dialog explains the fight and waits for a tap. Steps 0 to 5; timers unscaled.
// A lesson finished once (the profile's "lessonMove") never comes back: the scene starts as it is
// after the closing tap. A step set from outside to one the lesson does not have ends it the
// same way, and a step that waits for the player never holds the game frozen.
class TUTORIAL1new : public Component {
public:
    static void Describe(TypeBuilder<TUTORIAL1new>& t);

    int step = 0;
    ObjRef HeroBody;    // the player's body; set in the scene
    ObjRef botBody;     // the opponent, kept out until the player reaches the spot; set in the scene
    ObjRef weapSword;   // the flash over the opponent, with its sound; set in the scene
    ObjRef Joystick;    // "Joystick"
    ObjRef tutorial1;   // "tutorial1": the moving hint, shown while the pointer is not held
    float timer = 0;    // step 3: until the "tap to continue" appears
    float timer2 = 0;   // step 1: the glide over to the opponent
    float timer3 = 0;   // step 2: from -1; the glide back starts at 0
    ObjRef tut2;        // "tutorial2": the dialog
    ObjRef tapToContin; // "tapToContin"

    static constexpr int kLastStep = 5;

    void Start() override;
    void Update() override;

private:
    void finish();
    lesson::Freeze freeze_;
    bool finished_ = false;
};

}  // namespace tb

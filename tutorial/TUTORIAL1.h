#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "tutorial/LessonScene.h"

namespace tb {

template <class T> class TypeBuilder;

// The older first battle lesson, without the camera's glide: walking to the spot (x > -25, y > 2)
// freezes the game, brings the opponent in and shows the dialog, which a tap closes after 2.5 s of
// unscaled time. It shares the profile's "lessonMove" with TUTORIAL1new and ends the same way
// when finished before or when set to a step it does not have.
class TUTORIAL1 : public Component {
public:
    static void Describe(TypeBuilder<TUTORIAL1>& t);

    int step = 0;
    ObjRef HeroBody;     // set in the scene
    ObjRef botBody;      // set in the scene
    float timer = 0;     // unscaled
    ObjRef tut2;         // "tutorial2"
    ObjRef tapToContin;  // "tapToContin"

    // After the closing tap it reacts to nothing.
    static constexpr int kLastStep = 3;

    void Start() override;
    void Update() override;

private:
    void finish();
    lesson::Freeze freeze_;
    bool finished_ = false;
};

}  // namespace tb

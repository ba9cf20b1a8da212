/*
 * Plays the first battle's lesson as a timed sequence in Update, with the step number choosing
 * what runs each frame. Start resolves the scene references and either hides what must wait or
 * goes straight to finish. Reaching the spot takes the freeze, which lasts through both camera
 * glides and the dialog until the tap lifts it. finish brings the scene to its end state from
 * whichever step it is called, and stores the lesson as learnt.
 */
#include "tutorial/TUTORIAL1new.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Joystick.h"
#include "tutorial/LessonProgress.h"

#include <spdlog/spdlog.h>

namespace tb {

void TUTORIAL1new::Describe(TypeBuilder<TUTORIAL1new>& t) {
    t.field("step", &TUTORIAL1new::step)
        .field("HeroBody", &TUTORIAL1new::HeroBody)
        .field("botBody", &TUTORIAL1new::botBody)
        .field("weapSword", &TUTORIAL1new::weapSword)
        .field("Joystick", &TUTORIAL1new::Joystick)
        .field("tutorial1", &TUTORIAL1new::tutorial1)
        .field("timer", &TUTORIAL1new::timer)
        .field("timer2", &TUTORIAL1new::timer2)
        .field("timer3", &TUTORIAL1new::timer3)
        .field("tut2", &TUTORIAL1new::tut2)
        .field("tapToContin", &TUTORIAL1new::tapToContin);
}

void TUTORIAL1new::Start() {
    World& w = world();
    tapToContin = lesson::findHint(w, tapToContin, "tapToContin");
    tut2 = lesson::findHint(w, tut2, "tutorial2");
    // The match controller keeps the joystick switched off until the fight starts, so it is
    // looked for among inactive objects too.
    Joystick = lesson::findHint(w, Joystick, "Joystick");
    tutorial1 = lesson::findHint(w, tutorial1, "tutorial1");
    // Replaces whatever the scene set. Step 2 runs until timer3 passes 1.5, so it lasts 2.5 s: one
    // second without a glide, then 1.5 s of gliding back.
    timer3 = -1;
    // The references must be resolved by now, since finish uses tutorial1, tut2 and Joystick.
    if (lesson::learnt(w, key::lessonMove)) {
        finish();
        return;
    }
    lesson::show(botBody, false);
    lesson::show(tapToContin, false);
    lesson::show(tut2, false);
    lesson::show(weapSword, false);
}

void TUTORIAL1new::finish() {
    World& w = world();
    if (!finished_) {
        finished_ = true;
        lesson::opponentEnters(w, tutorial1, botBody);
        lesson::remove(tut2);
        lesson::show(weapSword, false);
        if (Object* j = Joystick.get())
            if (auto* stick = j->GetComponent<tb::Joystick>()) stick->hideOnRelease = false;
        lesson::markLearnt(w, key::lessonMove);
    }
    freeze_.release(w);
    step = kLastStep;
}

void TUTORIAL1new::Update() {
    World& w = world();
    float dt = w.time().unscaledDeltaTime;
    // Steps 1 to 4 hold the game still; step 0 waits for the player to walk.
    if (step == 0) freeze_.release(w);
    switch (step) {
        case 0: {
            lesson::show(tutorial1, !w.input().pointerHeld());
            if (lesson::atFirstSpot(HeroBody.get())) {
                step = 1;
                freeze_.hold(w);
                // Also removes tutorial1, which step 0 would otherwise go on showing and hiding;
                // finish repeats the call for a lesson that ends without reaching the spot.
                lesson::opponentEnters(w, tutorial1, botBody);
            }
            break;
        }
        case 1:
            // The glide never quite arrives: after 1.05 s at 60 frames a second about 7% of the
            // way is left.
            lesson::glideCamera(w, {-14.5f, 6.5f, -5});
            timer2 += dt;
            if (timer2 > 1.05f) {
                step = 2;
                lesson::show(weapSword, true);
                lesson::playSound(weapSword.get());
                lesson::playSound(lesson::mainCamera());
                lesson::stopSound(w, "s_ambient");
            }
            break;
        case 2:
            timer3 += dt;
            if (timer3 > 0)
                if (Object* hero = HeroBody.get())
                    lesson::glideCamera(w, {hero->position().x, hero->position().y, -10});
            if (timer3 > 1.5f) {
                lesson::playSound(w, "s_dialog");
                lesson::show(tut2, true);
                step = 3;
                lesson::show(weapSword, false);
            }
            break;
        case 3:
            timer += dt;
            if (timer > 2.5f) {
                step = 4;
                lesson::show(tapToContin, true);
            }
            break;
        case 4:
            // Only a press in this very frame counts, so a tap made during step 3 is not
            // remembered and cannot close the dialog early.
            if (lesson::tapped(w)) {
                lesson::playSound(w, "s_click");
                if (Object* j = Joystick.get())
                    if (auto* stick = j->GetComponent<tb::Joystick>()) stick->hideOnRelease = false;
                freeze_.release(w);
                lesson::remove(tut2);
                // The profile flag is not written yet; the next update enters the last step and
                // finish does it.
                step = kLastStep;
            }
            break;
        case kLastStep:
            finish();
            break;
        default:
            // finish replaces the bad step with 5, so the warning does not repeat every frame.
            spdlog::warn("TUTORIAL1new: step {} is not a step of this lesson; the lesson ends here", step);
            finish();
            break;
    }
}

}  // namespace tb

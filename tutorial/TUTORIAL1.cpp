/*
 * Runs the lesson as a chain of steps driven by Update: wait for the walk, freeze, count 2.5 s,
 * wait for a tap. Start hides the opponent and the dialog first. The tap, a lesson already learnt
 * and an unknown step all end in finish, which can be called repeatedly.
 */
#include "tutorial/TUTORIAL1.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "tutorial/LessonProgress.h"

#include <spdlog/spdlog.h>

namespace tb {

void TUTORIAL1::Describe(TypeBuilder<TUTORIAL1>& t) {
    t.field("step", &TUTORIAL1::step)
        .field("HeroBody", &TUTORIAL1::HeroBody)
        .field("botBody", &TUTORIAL1::botBody)
        .field("timer", &TUTORIAL1::timer)
        .field("tut2", &TUTORIAL1::tut2)
        .field("tapToContin", &TUTORIAL1::tapToContin);
}

void TUTORIAL1::Start() {
    World& w = world();
    tapToContin = lesson::findHint(w, tapToContin, "tapToContin");
    tut2 = lesson::findHint(w, tut2, "tutorial2");
    // Checked after the lookups because finish removes tut2.
    if (lesson::learnt(w, key::lessonMove)) {
        finish();
        return;
    }
    lesson::show(botBody, false);
    lesson::show(tapToContin, false);
    lesson::show(tut2, false);
}

void TUTORIAL1::finish() {
    World& w = world();
    // The last step calls finish every frame; the guard leaves only the release and the step
    // assignment to repeat.
    if (!finished_) {
        finished_ = true;
        lesson::opponentEnters(w, w.FindAny("tutorial1"), botBody);
        lesson::remove(tut2);
        lesson::markLearnt(w, key::lessonMove);
    }
    freeze_.release(w);
    step = kLastStep;
}

void TUTORIAL1::Update() {
    World& w = world();
    // If step is set back to 0 during a freeze, the player could not walk to the spot without
    // this.
    if (step == 0) freeze_.release(w);
    switch (step) {
        case 0:
            if (lesson::atFirstSpot(HeroBody.get())) {
                step = 1;
                freeze_.hold(w);
                lesson::opponentEnters(w, w.FindAny("tutorial1"), botBody);
                lesson::show(tut2, true);
            }
            break;
        case 1:
            timer += w.time().unscaledDeltaTime;
            if (timer > 2.5f) {
                step = 2;
                lesson::show(tapToContin, true);
            }
            break;
        case 2:
            if (lesson::tapped(w)) {
                freeze_.release(w);
                lesson::remove(tut2);
                finish();
            }
            break;
        case kLastStep:
            finish();
            break;
        default:
            // Logged once per bad value: 77 lands here, finish sets step to 3, and the next frame
            // takes the last step.
            spdlog::warn("TUTORIAL1: step {} is not a step of this lesson; the lesson ends here", step);
            finish();
            break;
    }
}

}  // namespace tb

/*
 * Leads the player through releasing a weapon and picking one up, with Update moving through the
 * steps and two of the moves left to other components. Awake resolves and hides the hints, so that
 * Start can end a learnt lesson at once. Each dialog takes the freeze when it opens, counts
 * unscaled time until its tap hint shows, and gives the freeze back on the tap. The waiting steps
 * 99 and 999 lie outside the normal range and last until step is written from outside. All endings
 * pass through finish.
 */
#include "tutorial/TUTORIAL2.h"

#include "battle/Controll.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "tutorial/LessonProgress.h"

#include <spdlog/spdlog.h>

namespace tb {

void TUTORIAL2::Describe(TypeBuilder<TUTORIAL2>& t) {
    t.field("tutor1", &TUTORIAL2::tutor1)
        .field("tutor3", &TUTORIAL2::tutor3)
        .field("tapContin1", &TUTORIAL2::tapContin1)
        .field("tapContin2", &TUTORIAL2::tapContin2)
        .field("canvButton", &TUTORIAL2::canvButton)
        .field("tapReleaseHand", &TUTORIAL2::tapReleaseHand)
        .field("weaponArrow", &TUTORIAL2::weaponArrow)
        .field("BOT", &TUTORIAL2::BOT)
        .field("step", &TUTORIAL2::step)
        .field("timer1", &TUTORIAL2::timer1)
        .field("timer2", &TUTORIAL2::timer2)
        .field("timer3", &TUTORIAL2::timer3)
        .field("timer4", &TUTORIAL2::timer4);
}

TUTORIAL2* TUTORIAL2::onMainCamera() {
    Object* cam = lesson::mainCamera();
    return cam ? cam->GetComponent<TUTORIAL2>() : nullptr;
}

void TUTORIAL2::Awake() {
    World& w = world();
    tutor1 = lesson::findHint(w, tutor1, "tutorial1");
    tutor3 = lesson::findHint(w, tutor3, "tutorial3");
    tapContin1 = lesson::findHint(w, tapContin1, "tapContin1");
    tapContin2 = lesson::findHint(w, tapContin2, "tapContin2");
    canvButton = lesson::findHint(w, canvButton, "ButtonReleaseWeap");
    tapReleaseHand = lesson::findHint(w, tapReleaseHand, "tapReleaseHand");
    weaponArrow = lesson::findHint(w, weaponArrow, "weaponArrow");
    BOT = lesson::findHint(w, BOT, "BOT");
    // The release control is not in this list; the first update hides it and records that in
    // hidRelease_.
    for (ObjRef hint : {tutor1, tutor3, tapContin1, tapContin2, tapReleaseHand, weaponArrow, BOT})
        lesson::show(hint, false);
}

void TUTORIAL2::Start() {
    // No update has run yet, so hidRelease_ is false and finish leaves the release control as it
    // is.
    if (lesson::learnt(world(), key::lessonWeapon)) finish();
}

namespace {

bool heroHoldsWeapon(World& w) {
    Object* body = w.FindAny("HERO/_BodyMain");
    auto* control = body ? body->GetComponent<Controll>() : nullptr;
    return control && control->weapon;
}

// Steps 3 and 7 are written from outside and must pass here, as must both waiting steps; a value
// such as 77 ends the lesson.
bool knownStep(int step) {
    return (step >= 0 && step <= TUTORIAL2::kLastStep) || step == TUTORIAL2::kWaitRelease ||
           step == TUTORIAL2::kWaitPickUp;
}

}  // namespace

void TUTORIAL2::finish() {
    World& w = world();
    if (!finished_) {
        finished_ = true;
        for (ObjRef hint : {tutor1, tutor3, tapContin1, tapContin2, tapReleaseHand}) lesson::show(hint, false);
        lesson::remove(weaponArrow);
        // The release control the lesson hid shows again only for a weapon in hand.
        if (hidRelease_) lesson::show(canvButton, heroHoldsWeapon(w));
        lesson::show(BOT, true);
        lesson::markLearnt(w, key::lessonWeapon);
    }
    freeze_.release(w);
    step = kLastStep;
}

void TUTORIAL2::Update() {
    World& w = world();
    // Once finished, a step written from outside is put back to 8 without a warning, and the
    // lesson cannot start again.
    if (finished_ || !knownStep(step)) {
        if (!finished_) spdlog::warn("TUTORIAL2: step {} is not a step of this lesson; the lesson ends here", step);
        finish();
        return;
    }
    // The dialogs hold the game still (steps 1, 2, 5 and 6); every other step waits for the player.
    if (step != 1 && step != 2 && step != 5 && step != 6) freeze_.release(w);
    // timer1 stays 0 as long as scaled time stands still, so the control is hidden again each
    // frame until the game runs.
    if (timer1 == 0) {
        lesson::show(canvButton, false);
        hidRelease_ = true;
    }
    if (step == 0) {
        timer1 += w.time().deltaTime;
        if (timer1 > 0.7f) {
            step = 1;
            lesson::playSound(w, "s_dialog");
            lesson::show(tutor1, true);
            freeze_.hold(w);
        }
    }
    // Not an else branch: timer2 starts counting in the same frame that opens the dialog. Step 2
    // is an else branch, so the frame that shows the tap hint does not yet take a tap.
    if (step == 1) {
        timer2 += w.time().unscaledDeltaTime;
        if (timer2 > 1.7f) {
            step = 2;
            lesson::show(tapContin1, true);
        }
    } else if (step == 2) {
        if (lesson::tapped(w)) {
            lesson::playSound(w, "s_click");
            freeze_.release(w);
            lesson::show(tapReleaseHand, true);
            step = kWaitRelease;
            lesson::show(tutor1, false);
            lesson::show(canvButton, true);
            // From here the lesson no longer answers for the control, and finish will not change
            // its visibility.
            hidRelease_ = false;
        }
    }
    // Passes through to step 4 in the same frame, so timer3 starts at once.
    if (step == 3) {
        lesson::show(tapReleaseHand, false);
        step = 4;
    }
    if (step == 4) {
        // Scaled time, so a pause also stops this wait; the dialog's timer4 must be unscaled
        // because the game is frozen by then.
        timer3 += w.time().deltaTime;
        if (timer3 > 2) {
            step = 5;
            lesson::show(tutor3, true);
            lesson::playSound(w, "s_dialog");
            freeze_.hold(w);
        }
    } else if (step == 5) {
        timer4 += w.time().unscaledDeltaTime;
        if (timer4 > 2) {
            step = 6;
            lesson::show(tapContin2, true);
        }
    } else if (step == 6) {
        if (lesson::tapped(w)) {
            lesson::playSound(w, "s_click");
            lesson::stopSound(w, "s_ambient");
            lesson::playSound(w, "s_agressive");
            freeze_.release(w);
            lesson::show(tutor3, false);
            lesson::show(weaponArrow, true);
            step = kWaitPickUp;
        }
    } else if (step == kWaitPickUp && !weaponArrow) {
        // The arrow moves the lesson on when its weapon is picked up; without one nothing would.
        spdlog::warn("TUTORIAL2: the weapon arrow is gone; the opponent comes in");
        step = 7;
    }
    // Steps 7 and 8 and finish run in one update, so the opponent's entry and the profile flag
    // come in the same frame.
    if (step == 7) {
        lesson::show(BOT, true);
        step = kLastStep;
    }
    if (step == kLastStep) finish();
}

}  // namespace tb

// The first and second battle lessons, step by step, on a scene of their own.

#include "battle/Controll.h"
#include "battle/WeaponMain.h"
#include "engine/ui/Joystick.h"
#include "profile/Profile.h"
#include "tests/tutorial/LessonFixture.h"
#include "tutorial/TUTORIAL1.h"
#include "tutorial/TUTORIAL1new.h"
#include "tutorial/TUTORIAL2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tb;
using tb::test::LessonWorld;
using json = nlohmann::json;

namespace {

// These are the components start() hangs on the Main Camera. The objects they name, such as "Bot"
// and "weapSword", are built by the fixture in each scene.
const json kFirstLesson = {{"type", "TUTORIAL1new"}, {"HeroBody", "HERO/_BodyMain"}, {"botBody", "Bot"}, {"weapSword", "weapSword"}};
const json kOlderLesson = {{"type", "TUTORIAL1"}, {"HeroBody", "HERO/_BodyMain"}, {"botBody", "Bot"}};
const json kSecondLesson = {{"type", "TUTORIAL2"}};

// Needs a scene started with kFirstLesson, as the component is used without a check.
TUTORIAL1new& first(LessonWorld& l) { return *l.find("Main Camera").GetComponent<TUTORIAL1new>(); }
TUTORIAL2& second(LessonWorld& l) { return *l.find("Main Camera").GetComponent<TUTORIAL2>(); }

// What the player sees: the hints that are up, in this order.
std::string shown(LessonWorld& l, const std::vector<std::string>& names) {
    // Names that are missing or hidden are left out and the others joined by one space, so a
    // single comparison covers both what is up and what is not. With nothing up the result is "".
    std::string out;
    for (const auto& n : names)
        if (l.active(n)) out += (out.empty() ? "" : " ") + n;
    return out;
}

TEST(TUTORIAL1new, WalkToTheSpotThenTheOpponentIsShownAndADialogWaitsForATap) {
    LessonWorld l;
    l.start("1", kFirstLesson);
    const std::vector<std::string> hints = {"tutorial1", "ARROW_move", "Bot", "weapSword", "tutorial2", "tapToContin"};
    l.frames(2);
    EXPECT_EQ(shown(l, hints), "tutorial1 ARROW_move");
    l.tw.input.pointerDown({200, 500});
    l.frames(1);
    // Only "tutorial1" leaves while the pointer is down; the arrow stays, since it marks the way
    // and not the control.
    EXPECT_EQ(shown(l, hints), "ARROW_move") << "the hint hides while the thumb is on the screen";
    l.tw.input.pointerUp({200, 500});
    l.frames(1);

    // Both conditions in the same frame: x beyond -25 alone or y beyond 2 alone is not the spot.
    for (auto [x, y] : {std::pair{-30.f, 5.f}, std::pair{-20.f, 1.f}, std::pair{-25.f, 3.f}}) {
        // (-25, 3) lies exactly on the x limit, so standing on the line must not count as reaching
        // the spot.
        l.moveHero(x, y);
        l.frames(1);
        EXPECT_EQ(first(l).step, 0) << x << ", " << y;
    }
    l.moveHero(-20, 3);
    l.frames(1);
    EXPECT_EQ(first(l).step, 1);
    // From here scaled time stands still, so the waits that follow are in unscaled seconds.
    EXPECT_EQ(l.timeScale(), 0);
    l.frames(1);
    EXPECT_EQ(shown(l, hints), "Bot");
    EXPECT_FALSE(l.exists("ARROW_move"));

    // The rows come in pairs around each change: step 2 must begin between 1.0 and 1.15 s, step 3
    // between 3.5 and 3.65 s, and step 4 between 6.0 and 6.2 s. A lesson that runs too fast fails
    // the first of a pair, one that is too slow the second.
    struct Milestone {
        float after;  // unscaled seconds since the spot was reached
        int step;
        const char* shown;
    } milestones[] = {
        {1.0f, 1, "Bot"},            {1.15f, 2, "Bot weapSword"}, {3.5f, 2, "Bot weapSword"},
        {3.65f, 3, "Bot tutorial2"}, {6.0f, 3, "Bot tutorial2"},  {6.2f, 4, "Bot tutorial2 tapToContin"},
    };
    // Two frames have run since the hero was moved, so the clock starts there. Each row then waits
    // only the difference: from 1.0 to 1.15 it is 0.15 s.
    float t = LessonWorld::kFrame * 2;
    for (const Milestone& m : milestones) {
        l.seconds(m.after - t);
        t = m.after;
        EXPECT_EQ(first(l).step, m.step) << m.after;
        EXPECT_EQ(shown(l, hints), m.shown) << m.after;
        EXPECT_EQ(l.timeScale(), 0) << m.after;
    }
    glm::vec3 cam = l.find("Main Camera").position();
    EXPECT_NEAR(cam.x, -20, 0.5f) << "the camera came back to the player";
    EXPECT_NEAR(cam.y, 3, 0.5f);

    l.tap();
    EXPECT_EQ(first(l).step, 5);
    EXPECT_EQ(l.timeScale(), 1);
    EXPECT_EQ(shown(l, hints), "Bot");
    // The fixture sets hideOnRelease to true, so false here can only come from the lesson.
    EXPECT_FALSE(l.find("Joystick").GetComponent<Joystick>()->hideOnRelease) << "the joystick stays on screen";
    EXPECT_EQ(Profile(l.prefs()).get(key::lessonMove), 1);
    // Another tap and two more seconds must not move the step past 5 or freeze the game again.
    l.tap();
    l.seconds(2);
    EXPECT_EQ(first(l).step, 5) << "nothing after the closing tap";
    EXPECT_EQ(l.timeScale(), 1);
}

TEST(TUTORIAL1, TheOlderLessonFreezesAtTheSpotAndATapAfterTwoAndAHalfSecondsEndsIt) {
    LessonWorld l;
    l.start("1", kOlderLesson);
    l.frames(2);
    EXPECT_FALSE(l.active("Bot"));
    EXPECT_FALSE(l.active("tutorial2"));
    l.moveHero(-20, 3);
    l.frames(1);
    EXPECT_EQ(l.timeScale(), 0);
    EXPECT_TRUE(l.active("Bot"));
    EXPECT_TRUE(l.active("tutorial2"));
    EXPECT_FALSE(l.active("tapToContin"));
    // This tap comes right after the freeze, before "tapToContin" is up. It must be ignored, or a
    // thumb still busy with walking would close the text unread.
    l.tap();
    EXPECT_EQ(l.timeScale(), 0) << "too early for a tap";
    l.seconds(2.5f);
    EXPECT_TRUE(l.active("tapToContin"));
    l.tap();
    EXPECT_EQ(l.timeScale(), 1);
    // The hint must be destroyed here and not merely hidden.
    EXPECT_FALSE(l.exists("tutorial2"));
}

// The player lets go of the weapon in the scene "2".
void release(LessonWorld& l) { l.find("HERO/_BodyMain").GetComponent<Controll>()->ReleaseWeapon(); }

// The lesson stops twice for a tap and twice for an act of the player. Time is frozen in the first
// kind of step and must run in the second, or the player could not do what is asked.
TEST(TUTORIAL2, ReleaseThenPickUpAndOnlyThenTheOpponentComesIn) {
    LessonWorld l;
    l.start("2", kSecondLesson);
    const std::vector<std::string> hints = {"tutorial1",      "tapContin1",  "ButtonReleaseWeap", "tapReleaseHand",
                                            "tutorial3",      "tapContin2",  "weaponArrow",       "BOT"};
    l.frames(1);
    EXPECT_EQ(shown(l, hints), "") << "everything hidden, the release control too";
    EXPECT_EQ(second(l).step, 0);
    release(l);
    l.frames(1);
    EXPECT_EQ(second(l).step, 0) << "a release before the lesson asks for it does not move it on";
    // The early release let go of the blade, so it is put back in the hand; the release the lesson
    // asks for later then has a weapon to drop.
    l.find("HERO/_BodyMain").GetComponent<Controll>()->weapon = &l.find("Blade");

    l.seconds(0.7f);
    EXPECT_EQ(second(l).step, 1);
    EXPECT_EQ(l.timeScale(), 0);
    EXPECT_EQ(shown(l, hints), "tutorial1");
    l.seconds(1.75f);
    EXPECT_EQ(shown(l, hints), "tutorial1 tapContin1");
    l.tap();
    EXPECT_EQ(second(l).step, TUTORIAL2::kWaitRelease);
    EXPECT_EQ(l.timeScale(), 1);
    // The tap removes "tutorial1" but leaves "tapContin1" up beside the release control and its
    // hand.
    EXPECT_EQ(shown(l, hints), "tapContin1 ButtonReleaseWeap tapReleaseHand");
    l.seconds(3);
    EXPECT_EQ(second(l).step, TUTORIAL2::kWaitRelease) << "it waits for the release";

    release(l);
    // No frame has run since the release, so ReleaseWeapon itself must move the step on. The next
    // frame then takes it from 3 to 4.
    EXPECT_EQ(second(l).step, 3);
    auto* weapon = l.find("Blade").GetComponent<WeaponMain>();
    EXPECT_EQ(weapon->player.get(), &l.find("Blade")) << "the weapon let go here counts as held by itself";
    l.frames(1);
    EXPECT_EQ(second(l).step, 4);
    EXPECT_FALSE(l.active("tapReleaseHand"));
    // Time runs during this wait, giving the dropped weapon two seconds to move away before the
    // second freeze.
    l.seconds(2.05f);
    EXPECT_EQ(second(l).step, 5);
    EXPECT_EQ(l.timeScale(), 0);
    EXPECT_TRUE(l.active("tutorial3"));
    l.seconds(2.05f);
    EXPECT_TRUE(l.active("tapContin2"));
    l.tap();
    EXPECT_EQ(second(l).step, TUTORIAL2::kWaitPickUp);
    EXPECT_EQ(l.timeScale(), 1);
    EXPECT_TRUE(l.active("weaponArrow"));
    // The opponent stays out until the weapon is picked up, so the player does not meet it
    // unarmed.
    EXPECT_FALSE(l.active("BOT"));
    EXPECT_FALSE(l.active("tutorial3"));

    second(l).step = 7;  // what the arrow writes when its weapon is picked up
    // One frame must be enough to bring the opponent in, end the lesson and store it in the
    // profile.
    l.frames(1);
    EXPECT_TRUE(l.active("BOT"));
    EXPECT_EQ(second(l).step, TUTORIAL2::kLastStep);
    EXPECT_EQ(Profile(l.prefs()).get(key::lessonWeapon), 1);
}

// A lesson finished before starts where it ended: opponent in, hints gone, time running.
TEST(Lessons, AFinishedLessonDoesNotComeBack) {
    struct Case {
        const char* scene;
        json lesson;
        IntKey key;
        const char* opponent;
        std::vector<const char*> hints;
    } cases[] = {
        {"1", kFirstLesson, key::lessonMove, "Bot", {"tutorial1", "tutorial2", "ARROW_move", "weapSword"}},
        {"1", kOlderLesson, key::lessonMove, "Bot", {"tutorial1", "tutorial2", "ARROW_move"}},
        {"2", kSecondLesson, key::lessonWeapon, "BOT",
         {"tutorial1", "tutorial3", "tapContin1", "tapContin2", "tapReleaseHand", "weaponArrow"}},
    };
    for (const Case& c : cases) {
        LessonWorld l;
        // Stored before start(), so the lesson finds itself finished when the scene comes up.
        Profile(l.prefs()).set(c.key, 1);
        l.start(c.scene, c.lesson);
        l.frames(1);
        EXPECT_TRUE(l.active(c.opponent)) << c.lesson["type"];
        for (const char* hint : c.hints) EXPECT_FALSE(l.active(hint)) << c.lesson["type"] << " " << hint;
        // This is the spot that sets off the first lesson, and the three seconds go well past the
        // 0.7 s by which the second one has frozen the game. Neither may happen again.
        l.moveHero(-20, 3);
        l.seconds(3);
        EXPECT_EQ(l.timeScale(), 1) << c.lesson["type"];
    }
}

// Returns a reference into the component, so a test can both write the step and see what the
// lesson makes of it. A pointer cast that does not fit gives null and falls through to the next;
// the last cast is to a reference, so a component of another type throws std::bad_cast.
int& stepOf(Component* lesson) {
    if (auto* a = dynamic_cast<TUTORIAL1new*>(lesson)) return a->step;
    if (auto* b = dynamic_cast<TUTORIAL1*>(lesson)) return b->step;
    return dynamic_cast<TUTORIAL2&>(*lesson).step;
}

// A step the lesson does not have ends it cleanly; a step that waits for the player lets time run.
TEST(Lessons, AStepSetFromOutsideNeverLeavesTheBattleHanging) {
    struct Case {
        const char* scene;
        json lesson;
        // 0 stands for the lessons that freeze at the spot and not after a delay; the loop then
        // moves the hero there.
        float frozenAfter;  // seconds until the lesson holds the game still
        int setStep;
        int expectStep;
        bool opponentIn;
    } cases[] = {
        {"1", kFirstLesson, 0, 42, TUTORIAL1new::kLastStep, true},
        {"1", kFirstLesson, 0, -1, TUTORIAL1new::kLastStep, true},
        {"1", kOlderLesson, 0, 7, TUTORIAL1::kLastStep, true},
        {"2", kSecondLesson, 0.8f, 100, TUTORIAL2::kLastStep, true},
        {"2", kSecondLesson, 0.8f, -3, TUTORIAL2::kLastStep, true},
        // Steps that wait for the player: the game must let the player move.
        {"2", kSecondLesson, 0.8f, TUTORIAL2::kWaitRelease, TUTORIAL2::kWaitRelease, false},
        {"2", kSecondLesson, 0.8f, TUTORIAL2::kWaitPickUp, TUTORIAL2::kWaitPickUp, false},
        {"2", kSecondLesson, 0.8f, TUTORIAL2::kLastStep, TUTORIAL2::kLastStep, true},
    };
    for (const Case& c : cases) {
        LessonWorld l;
        l.start(c.scene, c.lesson);
        l.frames(1);
        if (c.frozenAfter == 0) l.moveHero(-20, 3);
        // The extra 0.1 s gives the freeze some room: the scene "2" is looked at after 0.9 s, the
        // scene "1" after 0.1 s.
        l.seconds(c.frozenAfter + 0.1f);
        // The game must be frozen before the step is changed. Otherwise a time scale of 1 at the
        // end would not show that the lesson let go.
        ASSERT_EQ(l.timeScale(), 0) << c.lesson["type"] << " " << c.setStep;
        int& step = stepOf(l.find("Main Camera").GetComponent(c.lesson["type"].get<std::string>()));
        step = c.setStep;
        l.frames(2);
        EXPECT_EQ(l.timeScale(), 1) << c.lesson["type"] << " " << c.setStep;
        // `step` still refers to the lesson's own field, so this reads the value after its
        // correction: 42 must have become kLastStep, while kWaitRelease must stand as it was set.
        EXPECT_EQ(step, c.expectStep) << c.lesson["type"] << " " << c.setStep;
        // The fixture puts both a "Bot" and a "BOT" in each scene, so the name has to be the one
        // this scene's lesson controls.
        EXPECT_EQ(l.active(c.scene == std::string("1") ? "Bot" : "BOT"), c.opponentIn)
            << c.lesson["type"] << " " << c.setStep;
    }
}

}  // namespace

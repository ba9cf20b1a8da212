/*
 * Runs the opening count of a battle frame by frame and checks its words, its pace and the moment
 * the fight begins. BattleWorld builds the scene with the countdown switched on, and the tests
 * watch both ends: the text on the countdown object and startFight on the fighter's control. The
 * match controller sits between them, so after a full count the control's flag is expected one
 * frame later than the last word.
 */
#include "battle/Controll.h"
#include "battle/FightCountdown.h"
#include "battle/MainConfig.h"
#include "engine/render/TextMesh.h"
#include "tests/battle/BattleFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tb;
using tb::test::BattleWorld;

namespace {

TEST(FightCountdown, CountsDownInScaledTimeAndStartsTheFightOnTheLastWord) {
    BattleWorld b;
    b.start({.countdown = true});
    Object& countdown = b.find("FightCountdown");
    TextMesh& text = *countdown.GetComponent<TextMesh>();
    std::vector<std::string> words;
    std::vector<int> shownAt;
    int fightAt = -1;
    for (int frame = 1; frame <= 150 && countdown.activeSelf(); ++frame) {
        b.frames(1);
        if (words.empty() || words.back() != text.text) {
            words.push_back(text.text);
            shownAt.push_back(frame);
        }
        if (fightAt < 0 && b.control().startFight) fightAt = frame;
        if (frame == 40) {
            // A paused battle holds the count.
            b.world().time().timeScale = 0;
            // The loop's frame number stands still during these 100 frames, which are 2 s of real
            // frames: a count that ran on here would use up its remaining words unseen.
            b.frames(100);
            b.world().time().timeScale = 1;
        }
    }
    EXPECT_EQ(words, (std::vector<std::string>{"3", "2", "1", "FIGHT!"}));
    ASSERT_EQ(shownAt.size(), 4u);
    for (size_t i = 1; i < shownAt.size(); ++i)
        EXPECT_NEAR(shownAt[i] - shownAt[i - 1], 25, 1) << "0.5 s of 0.02 s frames, word " << i;
    EXPECT_EQ(fightAt, shownAt[3] + 1) << "the match controller starts the fight on the next frame";
    b.frames(1);
    EXPECT_FALSE(countdown.activeSelf()) << "hidden once the last word has been held";
    EXPECT_EQ(countdown.GetComponent<FightCountdown>(), nullptr) << "and its job is done";
}

// The words may be replaced while the count runs (the automation protocol can): even with none
// left, the count ends in the fight.
TEST(FightCountdown, WordsTakenAwayMidwayStillEndInTheFight) {
    BattleWorld b;
    b.start({.countdown = true});
    Object& countdown = b.find("FightCountdown");
    // 30 frames of 0.02 s are 0.6 s, past the first word's 0.5 s, so the list is emptied with the
    // count already on its second word.
    b.frames(30);
    countdown.GetComponent<FightCountdown>()->words.clear();
    b.frames(60);
    EXPECT_EQ(countdown.GetComponent<TextMesh>()->text, "FIGHT!");
    EXPECT_TRUE(b.control().startFight);
}

}  // namespace

namespace {

TEST(FightCountdown, ASceneThatStartsItsOwnFightHasNoCount) {
    BattleWorld b;
    b.start({.countdown = true});
    // Set before the first frame runs, so the count meets a fight that is already requested.
    b.match().startFight = true;  // as a lesson scene sets it
    b.frames(1);
    Object& countdown = b.find("FightCountdown");
    EXPECT_FALSE(countdown.activeSelf());
    EXPECT_TRUE(b.control().startFight);
    b.frames(1);
    EXPECT_EQ(countdown.GetComponent<FightCountdown>(), nullptr);
}

}  // namespace

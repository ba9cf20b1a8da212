/*
 * Checks how mixer slots are handed out when there are more sounds than slots. The main test runs
 * short scripts of claims and releases and writes one character per step, so a whole eviction
 * order compares as one string. Along the way it checks that voice and slot lookups agree with
 * each claim.
 */
#include "engine/audio/VoicePool.h"

#include <gtest/gtest.h>

#include <string>

namespace tb {
namespace {

// Each step claims a voice ('o' one-shot, 'L' loop) or releases the slot of an earlier step ('-N').
// `expect` lists, per step, which earlier step's voice was cut ('.' none, 'x' refused, digit = step).
TEST(VoicePool, CutsTheOldestOneShotAndNeverALoop) {
    // In "released slot is reused", step 2 frees the slot of step 0 and step 3 takes it without a
    // cut. Step 4 then finds the pool full and cuts step 1, by now the oldest one-shot, which
    // gives "..-.1".
    struct Case {
        const char* name;
        int slots;
        std::vector<std::string> steps;
        std::string expect;
    } cases[] = {
        {"free slots first", 3, {"o", "o", "o"}, "..."},
        {"oldest one-shot goes", 2, {"o", "o", "o", "o"}, "..01"},
        {"loops are skipped", 3, {"L", "o", "o", "o", "o"}, "...12"},
        {"all loops refuse", 2, {"L", "L", "o", "L"}, "..xx"},
        {"released slot is reused", 2, {"o", "o", "-0", "o", "o"}, "..-.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoicePool pool(c.slots);
        std::vector<int> voices;
        std::string got;
        for (const std::string& step : c.steps) {
            if (step[0] == '-') {
                pool.release(pool.slotOf(voices[std::stoi(step.substr(1))]));
                // A placeholder keeps the index in `voices` equal to the step number.
                voices.push_back(0);
                got += '-';
                continue;
            }
            VoicePool::Claim claim = pool.claim(step == "L");
            voices.push_back(claim.voice);
            if (claim.slot < 0) {
                EXPECT_EQ(claim.voice, 0);
                got += 'x';
            } else if (claim.evicted == 0) {
                got += '.';
            } else {
                // If the cut voice is not among the earlier steps, -1 turns into '/', which no
                // expected string holds. One digit per step limits a script to ten steps.
                int cut = -1;
                for (size_t i = 0; i < voices.size(); ++i)
                    if (voices[i] == claim.evicted) cut = int(i);
                got += char('0' + cut);
                // A cut voice must stop resolving, or its old number would reach the sound that
                // took its slot.
                EXPECT_EQ(pool.slotOf(claim.evicted), -1);
            }
            if (claim.slot >= 0) {
                EXPECT_GT(claim.voice, 0);
                EXPECT_EQ(pool.slotOf(claim.voice), claim.slot);
                EXPECT_EQ(pool.voiceAt(claim.slot), claim.voice);
            }
        }
        EXPECT_EQ(got, c.expect);
    }
}

TEST(VoicePool, UnknownVoicesAndSlotsAreHarmless) {
    VoicePool pool(2);
    int v = pool.claim(false).voice;
    for (int voice : {0, -1, v + 100}) EXPECT_EQ(pool.slotOf(voice), -1) << voice;
    // Slot 2 is the first one past the end of a two-slot pool.
    for (int slot : {-1, 2, 99}) {
        pool.release(slot);
        EXPECT_EQ(pool.voiceAt(slot), 0) << slot;
    }
    // The bad releases above must not have freed the voice that is really playing.
    EXPECT_EQ(pool.slotOf(v), 0);
}

}  // namespace
}  // namespace tb

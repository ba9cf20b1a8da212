/*
 * Checks the device that plays nothing and only keeps time: voices end after enough simulated
 * seconds have been passed to update. Each test starts silent clips, moves the clock with run and
 * asks which voices still play, so the results depend on no real time or sound hardware. Volumes
 * are read back from the device to see how they were clamped.
 */
#include "engine/audio/NullAudioDevice.h"

#include "tests/engine/audio/AudioTestClips.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tb {
namespace {

// Advances the device frame by frame, as the game loop would, up to `seconds` of simulated time.
void run(NullAudioDevice& d, double seconds, double frame = 1.0 / 60) {
    // The last frame is shortened so the total comes to `seconds`. The 1e-9 slack keeps rounding
    // in the summed frames from adding one more tiny step.
    for (double t = 0; t < seconds - 1e-9; t += frame) d.update(std::min(frame, seconds - t));
}

// A one-second clip at pitch 2 lasts 0.5 s, so it must still play at 0.45 and be silent at 0.55.
TEST(NullAudioDevice, VoiceLastsClipLengthOverPitch) {
    struct Case {
        double clipSeconds;
        float pitch;
        bool loop;
        double stillPlayingAt;  // seconds
        double silentAt;        // seconds; < 0 when it never ends by itself
    } cases[] = {
        {1.0, 1, false, 0.95, 1.05},    {1.0, 2, false, 0.45, 0.55}, {1.0, 0.5f, false, 1.95, 2.05},
        {0.3, 1.5f, false, 0.15, 0.25}, {1.0, 0, false, 19.5, 20.5},  // clamped to the slowest pitch
        {1.0, 100, false, 0.1, 0.15},                                 // clamped to the fastest
        {0.2, 1, true, 30, -1},         {0.2, 4, true, 30, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.clipSeconds << " s at pitch " << c.pitch << (c.loop ? " looped" : ""));
        NullAudioDevice d;
        int v = d.play(testclips::silence(c.clipSeconds), 1, c.pitch, c.loop);
        ASSERT_GT(v, 0);
        run(d, c.stillPlayingAt);
        EXPECT_TRUE(d.isPlaying(v));
        if (c.silentAt >= 0) {
            // The clock goes on from the first check, so only the difference is run.
            run(d, c.silentAt - c.stillPlayingAt);
            EXPECT_FALSE(d.isPlaying(v));
        }
    }
}

TEST(NullAudioDevice, PauseStopsTheClock) {
    NullAudioDevice d;
    int v = d.play(testclips::silence(1.0), 1, 1, false);
    run(d, 0.5);
    d.pauseAll(true);
    run(d, 5);
    EXPECT_TRUE(d.isPlaying(v));
    d.pauseAll(false);
    // The five paused seconds do not count: 0.5 + 0.45 = 0.95 s is still short of the clip's end,
    // and the next 0.1 s passes it.
    run(d, 0.45);
    EXPECT_TRUE(d.isPlaying(v));
    run(d, 0.1);
    EXPECT_FALSE(d.isPlaying(v));
}

TEST(NullAudioDevice, ClampsVoiceVolume) {
    struct Case {
        float in, out;
    } cases[] = {{0.3f, 0.3f}, {-2, 0}, {7, 1}, {NAN, 0}};
    NullAudioDevice d;
    for (const Case& c : cases) {
        int v = d.play(testclips::silence(1.0), c.in, 1, false);
        EXPECT_FLOAT_EQ(d.voiceVolume(v), c.out) << c.in;
        // Moves the volume away first, so the next call has to change it back and cannot pass by
        // doing nothing.
        d.setVoiceVolume(v, 0.5f);
        d.setVoiceVolume(v, c.in);
        EXPECT_FLOAT_EQ(d.voiceVolume(v), c.out) << c.in;
    }
    EXPECT_EQ(d.voiceVolume(999), 0);
}

}  // namespace
}  // namespace tb

#include "engine/audio/AudioDevice.h"

#include "engine/audio/SdlAudioDevice.h"
#include "tests/engine/audio/AudioTestClips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace tb {
namespace {

// What every backend promises, run against the null device and against SDL_mixer on its dummy driver
// (no sound hardware needed; skipped where SDL cannot open even that).
class AudioDeviceContract : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (std::string(GetParam()) == "null") {
            device = makeNullAudioDevice();
            return;
        }
        // Never make noise on a developer's speakers from a test.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        device = makeSdlAudioDevice(&error);
        if (!device) GTEST_SKIP() << "SDL audio unavailable: " << error;
    }

    std::unique_ptr<AudioDevice> device;
    // Long enough that nothing ends by itself while a test runs, on either backend.
    std::shared_ptr<const AudioClip> longClip = testclips::shared(testclips::sine(220, 22050, 10.0));
};

TEST_P(AudioDeviceContract, PlaysAndStopsVoices) {
    int a = device->play(longClip, 1, 1, false);
    int b = device->play(longClip, 0.5f, 1.5f, true);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    device->update(0.1);
    EXPECT_TRUE(device->isPlaying(a));
    EXPECT_TRUE(device->isPlaying(b));

    device->stop(a);
    EXPECT_FALSE(device->isPlaying(a));
    EXPECT_TRUE(device->isPlaying(b));
    device->stop(a);  // twice, and unknown voices, are ignored
    device->stop(0);
    device->stop(12345);
    device->setVoiceVolume(12345, 1);
    EXPECT_FALSE(device->isPlaying(0));
    EXPECT_FALSE(device->isPlaying(12345));
}

TEST_P(AudioDeviceContract, RefusesNothingToPlay) {
    EXPECT_EQ(device->play(nullptr, 1, 1, false), 0);
    EXPECT_EQ(device->play(testclips::shared(AudioClip{}), 1, 1, false), 0);
}

TEST_P(AudioDeviceContract, ClampsMasterVolume) {
    struct Case {
        float in, out;
    } cases[] = {{0.5f, 0.5f}, {1, 1}, {0, 0}, {-1, 0}, {2, 1}, {NAN, 0}, {0.25f, 0.25f}};
    for (const Case& c : cases) {
        device->setMasterVolume(c.in);
        EXPECT_FLOAT_EQ(device->masterVolume(), c.out) << c.in;
    }
}

TEST_P(AudioDeviceContract, FullMixerCutsTheOldestOneShotButNeverALoop) {
    std::vector<int> voices;
    for (int i = 0; i < kAudioVoices; ++i) voices.push_back(device->play(longClip, 1, 1, i >= 2));
    int newest = device->play(longClip, 1, 1, false);
    ASSERT_GT(newest, 0);
    EXPECT_FALSE(device->isPlaying(voices[0]));
    EXPECT_TRUE(device->isPlaying(voices[1]));
    EXPECT_TRUE(device->isPlaying(newest));

    EXPECT_GT(device->play(longClip, 1, 1, false), 0);  // cuts voices[1]
    EXPECT_FALSE(device->isPlaying(voices[1]));
    // Now every voice but the two newest one-shots loops; a new loop cuts the oldest one-shot...
    EXPECT_GT(device->play(longClip, 1, 1, true), 0);
    EXPECT_FALSE(device->isPlaying(newest));
    // ...and with only loops left nothing more can start until one stops.
    EXPECT_GT(device->play(longClip, 1, 1, true), 0);
    EXPECT_EQ(device->play(longClip, 1, 1, false), 0);
    device->stop(voices[5]);
    EXPECT_GT(device->play(longClip, 1, 1, false), 0);
    for (size_t i = 2; i < voices.size(); ++i)
        if (i != 5) EXPECT_TRUE(device->isPlaying(voices[i])) << i;
}

TEST_P(AudioDeviceContract, PausedVoicesKeepTheirPlace) {
    int a = device->play(longClip, 1, 1, false);
    device->pauseAll(true);
    int b = device->play(longClip, 1, 1, false);  // started in the background: waits too
    device->update(0.5);
    EXPECT_TRUE(device->isPlaying(a));
    EXPECT_TRUE(device->isPlaying(b));
    device->pauseAll(false);
    device->update(0.1);
    EXPECT_TRUE(device->isPlaying(a));
    EXPECT_TRUE(device->isPlaying(b));
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioDeviceContract, testing::Values("null", "sdl"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace tb

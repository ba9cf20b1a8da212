/*
 * Checks what is particular to the SDL_mixer backend: its single global mixer, voices that end in
 * real time, and the cache of converted sound chunks. Every test opens the device through the
 * fixture and is skipped if that fails. The cache tests start voices at different pitches and
 * follow the number of cached chunks after each one.
 */
#include "engine/audio/SdlAudioDevice.h"

#include "tests/engine/audio/AudioTestClips.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace tb {
namespace {

// SDL_mixer on the dummy driver mixes in real time without sound hardware.
class SdlAudioDeviceTest : public testing::Test {
protected:
    // The driver has to be chosen before SDL opens its audio. On failure the result is null and
    // skipReason holds the error; the skip itself is left to the test, because GTEST_SKIP returns
    // only from the function it stands in.
    std::unique_ptr<SdlAudioDevice> open(const SdlAudioSettings& settings = {}) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        auto d = SdlAudioDevice::open(settings, &error);
        if (!d) skipReason = error;
        return d;
    }
    std::string skipReason;
};

TEST_F(SdlAudioDeviceTest, OpensOnceAndShortSoundsEndByThemselves) {
    auto d = open();
    if (!d) GTEST_SKIP() << "SDL audio unavailable: " << skipReason;
    EXPECT_EQ(d->backendName(), "sdl:dummy");
    EXPECT_GT(d->outputRate(), 0);

    std::string error;
    EXPECT_FALSE(SdlAudioDevice::open({}, &error));  // the mixer is global: one device at a time
    EXPECT_FALSE(error.empty());

    int v = d->play(testclips::shared(testclips::sine(440, 22050, 0.05)), 1, 1, false);
    ASSERT_GT(v, 0);
    // Wall-clock limit, so a voice that never ends fails the test instead of hanging it. The 0.05
    // s clip normally ends long before.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (d->isPlaying(v) && std::chrono::steady_clock::now() < deadline) {
        d->update(0.01);
        // The mixer runs by real time, not by the seconds given to update, so the loop has to
        // wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(d->isPlaying(v));

    d.reset();  // closing frees the mixer for the next device
    EXPECT_TRUE(open());
}

// The cases run in order on one device and the counts add up. Pitches 1.004 and 0.996 both round
// to 1.00 and reuse the first chunk, while the same pitch on another clip needs its own.
TEST_F(SdlAudioDeviceTest, CachesOneChunkPerClipAndPitchHundredth) {
    auto d = open();
    if (!d) GTEST_SKIP() << "SDL audio unavailable: " << skipReason;
    auto a = testclips::shared(testclips::sine(440, 22050, 2.0));
    auto b = testclips::shared(testclips::sine(660, 22050, 2.0));
    struct Case {
        std::shared_ptr<const AudioClip> clip;
        float pitch;
        size_t chunksAfter;
    } cases[] = {
        {a, 1, 1},    {a, 1.004f, 1}, {a, 0.996f, 1}, {a, 1.5f, 2}, {b, 1, 3},
        {b, 1.5f, 4}, {a, 1.5f, 4},   {a, 9, 5},      {a, 8, 5},  // both clamp to the fastest pitch
    };
    for (const Case& c : cases) {
        EXPECT_GT(d->play(c.clip, 1, c.pitch, false), 0);
        EXPECT_EQ(d->cachedChunks(), c.chunksAfter) << c.pitch;
    }
}

TEST_F(SdlAudioDeviceTest, BoundedCacheNeverCutsAPlayingSound) {
    SdlAudioSettings settings;
    settings.chunkCacheBytes = 1;  // keeps only the chunk in use
    auto d = open(settings);
    if (!d) GTEST_SKIP() << "SDL audio unavailable: " << skipReason;
    auto clip = testclips::shared(testclips::sine(440, 22050, 5.0));
    std::vector<int> voices;
    // Each pitch needs a chunk of its own, so each new voice pushes the previous chunk out of the
    // cache while that chunk's voice is still looping. All five must play on although just one
    // chunk stays cached.
    for (float pitch : {0.8f, 0.9f, 1.0f, 1.1f, 1.2f}) {
        voices.push_back(d->play(clip, 1, pitch, true));
        EXPECT_EQ(d->cachedChunks(), 1u);
    }
    for (int v : voices) EXPECT_TRUE(d->isPlaying(v));
    for (int v : voices) d->stop(v);
    for (int v : voices) EXPECT_FALSE(d->isPlaying(v));
}

}  // namespace
}  // namespace tb

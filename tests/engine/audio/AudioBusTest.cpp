// The player's two volumes: every voice plays at its own volume times its bus's, and turning a bus
// reaches the voices already playing on it, and only those.

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/content/ContentDb.h"
#include "tests/engine/audio/AudioTestClips.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tb {
namespace {

TEST(AudioBus, VoicesPlayAtTheirOwnVolumeTimesTheirBuses) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "sounds");
    testclips::writeWav(dir.file("sounds/tone.wav"), 1, 1, 8000, 16, std::vector<uint8_t>(16000, 0));
    ContentDb content(dir.path().string());
    std::vector<ContentProblem> problems;
    content.load(problems);
    ASSERT_TRUE(problems.empty()) << problems.front().toString();
    NullAudioDevice device;
    AudioSystem audio(device, &content);
    const SoundRef tone{"tone"};

    const int effect = audio.play(tone, 0.5f, 1, true);
    const int music = audio.play(tone, 0.8f, 1, true, AudioBus::Music);
    struct Step {
        const char* what;
        AudioBus bus;
        float volume;
        float effectHeard, musicHeard;
    } steps[] = {
        {"music down", AudioBus::Music, 0.5f, 0.5f, 0.4f},
        {"effects off", AudioBus::Effects, 0, 0, 0.4f},
        {"effects half", AudioBus::Effects, 0.5f, 0.25f, 0.4f},
        {"music beyond full", AudioBus::Music, 3, 0.25f, 0.8f},
        {"music not a number", AudioBus::Music, NAN, 0.25f, 0},
        {"music back", AudioBus::Music, 1, 0.25f, 0.8f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        audio.setBusVolume(s.bus, s.volume);
        EXPECT_FLOAT_EQ(device.voiceVolume(effect), s.effectHeard);
        EXPECT_FLOAT_EQ(device.voiceVolume(music), s.musicHeard);
    }
    // A voice's own volume keeps its bus, and a new voice starts at its bus's volume.
    audio.setBusVolume(AudioBus::Music, 0.5f);
    audio.setVoiceVolume(music, 0.2f);
    EXPECT_FLOAT_EQ(device.voiceVolume(music), 0.1f);
    const int later = audio.play(tone, 1, 1, false, AudioBus::Music);
    EXPECT_FLOAT_EQ(device.voiceVolume(later), 0.5f);
    // The master volume (the menu's sound button) is the device's and scales both on top.
    audio.setMasterVolume(0);
    EXPECT_FLOAT_EQ(device.voiceVolume(effect), 0.25f) << "the voice keeps its volume under the master";
    EXPECT_EQ(audio.busVolume(AudioBus::Music), 0.5f);
}

}  // namespace
}  // namespace tb

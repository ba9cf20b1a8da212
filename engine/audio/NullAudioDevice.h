#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/audio/VoicePool.h"

#include <vector>

namespace tb {

// Plays nothing, but keeps time: a voice "plays" for its clip's length divided by its pitch, measured
// in the simulated seconds passed to update(), and a looped voice plays until stopped. Headless runs
// and tests can so watch sounds start, end and get cut just as they would with speakers.
class NullAudioDevice final : public AudioDevice {
public:
    NullAudioDevice() = default;

    int play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    void setVoiceVolume(int voice, float volume) override;
    void setMasterVolume(float volume) override;
    float masterVolume() const override { return master_; }
    void pauseAll(bool paused) override { paused_ = paused; }
    void update(double dtSeconds) override;
    std::string backendName() const override { return "null"; }

    // The voice's own volume (before the master volume), 0 for a voice that is not playing; lets tests
    // check fades.
    float voiceVolume(int voice) const;

private:
    struct Voice {
        double length = 0;  // seconds at the voice's pitch
        double played = 0;  // seconds of simulated time heard so far
        bool loop = false;
        float volume = 1;
    };
    VoicePool pool_;
    std::vector<Voice> voices_ = std::vector<Voice>(kAudioVoices);  // by pool slot
    float master_ = 1;
    bool paused_ = false;
};

}  // namespace tb

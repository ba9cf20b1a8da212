#pragma once

#include "engine/core/AssetRefs.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace tb {

class AudioDevice;
class ContentDb;
struct AudioClip;

// Which of the player's two volumes a sound follows: the music's or the sound effects'.
enum class AudioBus { Effects, Music };

// Plays the content's sounds by name on the audio device (or the null device when headless).
//
// Every voice belongs to a bus, and what the device plays is the voice's own volume times its bus's: the
// player turns music and sound effects up or down apart, and a change reaches the voices already playing.
// The master volume (the menu's sound button) scales both on top.
class AudioSystem {
public:
    AudioSystem(AudioDevice& device, const ContentDb* content);
    ~AudioSystem();

    int play(const SoundRef& sound, float volume = 1, float pitch = 1, bool loop = false,
             AudioBus bus = AudioBus::Effects);
    void stop(int voice);
    bool isPlaying(int voice) const;
    // The voice's own volume, 0..1; its bus's volume still applies.
    void setVoiceVolume(int voice, float volume);
    void setMasterVolume(float v);
    float masterVolume() const;
    // 0..1 (clamped; NaN is silence); 1 until set.
    void setBusVolume(AudioBus bus, float volume);
    float busVolume(AudioBus bus) const;
    void update(double dt);
    AudioDevice& device() { return device_; }
    std::shared_ptr<const AudioClip> clip(std::string_view name);

private:
    AudioDevice& device_;
    const ContentDb* content_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
    struct Voice {
        AudioBus bus = AudioBus::Effects;
        float volume = 1;  // its own, before the bus
    };
    std::map<int, Voice> voices_;  // the voices started here that may still play
    float busVolumes_[2] = {1, 1};
};

}  // namespace tb

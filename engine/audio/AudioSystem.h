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

// Plays the content's sounds by name on the audio device (or the null device when headless).
class AudioSystem {
public:
    AudioSystem(AudioDevice& device, const ContentDb* content);
    ~AudioSystem();

    int play(const SoundRef& sound, float volume = 1, float pitch = 1, bool loop = false);
    void stop(int voice);
    bool isPlaying(int voice) const;
    void setVoiceVolume(int voice, float volume);
    void setMasterVolume(float v);
    float masterVolume() const;
    void update(double dt);
    AudioDevice& device() { return device_; }
    std::shared_ptr<const AudioClip> clip(std::string_view name);

private:
    AudioDevice& device_;
    const ContentDb* content_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
};

}  // namespace tb

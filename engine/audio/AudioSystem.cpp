#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioDevice.h"
#include "engine/content/ContentDb.h"

#include <spdlog/spdlog.h>

namespace tb {

AudioSystem::AudioSystem(AudioDevice& device, const ContentDb* content) : device_(device), content_(content) {}
AudioSystem::~AudioSystem() = default;

std::shared_ptr<const AudioClip> AudioSystem::clip(std::string_view name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    std::shared_ptr<const AudioClip> c;
    // Only names the content index knows are opened; a name never becomes an arbitrary path.
    if (content_ && content_->hasSound(name)) {
        std::string error;
        auto loaded = loadWav(content_->dir("sounds") + "/" + std::string(name) + ".wav", &error);
        if (loaded) {
            loaded->name = std::string(name);
            c = std::make_shared<const AudioClip>(std::move(*loaded));
        } else {
            spdlog::warn("sound \"{}\": {}", name, error);
        }
    } else {
        spdlog::warn("no sound named \"{}\"", name);
    }
    clips_.emplace(std::string(name), c);
    return c;
}

int AudioSystem::play(const SoundRef& sound, float volume, float pitch, bool loop) {
    if (!sound) return 0;
    auto c = clip(sound.name);
    if (!c) return 0;
    return device_.play(c, volume, pitch, loop);
}

void AudioSystem::stop(int voice) {
    if (voice > 0) device_.stop(voice);
}
bool AudioSystem::isPlaying(int voice) const { return voice > 0 && device_.isPlaying(voice); }
void AudioSystem::setVoiceVolume(int voice, float volume) {
    if (voice > 0) device_.setVoiceVolume(voice, volume);
}
void AudioSystem::setMasterVolume(float v) { device_.setMasterVolume(v); }
float AudioSystem::masterVolume() const { return device_.masterVolume(); }
void AudioSystem::update(double dt) { device_.update(dt); }

}  // namespace tb

/*
 * Plays sounds by name on the audio device, loading each clip on first use and keeping it in
 * clips_. voices_ remembers the bus and own volume of the voices started here, so a voice or bus
 * change can work out the product of the two again. update has to run regularly to drop the
 * entries of finished voices.
 */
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
    // Failures are cached as null as well, so a missing or broken sound is warned about once and
    // not looked for again.
    clips_.emplace(std::string(name), c);
    return c;
}

int AudioSystem::play(const SoundRef& sound, float volume, float pitch, bool loop, AudioBus bus) {
    if (!sound) return 0;
    auto c = clip(sound.name);
    if (!c) return 0;
    volume = clampVolume(volume);
    // The device gets the product, while voices_ keeps the sound's own volume: 0.8 on a bus at 0.5
    // plays at 0.4, and at 0.8 again once the bus returns to 1.
    const int voice = device_.play(c, volume * busVolume(bus), pitch, loop);
    // A voice id the device hands out again belongs to the new sound.
    if (voice > 0) voices_[voice] = {bus, volume};
    return voice;
}

void AudioSystem::stop(int voice) {
    if (voice <= 0) return;
    device_.stop(voice);
    voices_.erase(voice);
}
bool AudioSystem::isPlaying(int voice) const { return voice > 0 && device_.isPlaying(voice); }
void AudioSystem::setVoiceVolume(int voice, float volume) {
    if (voice <= 0) return;
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.volume = clampVolume(volume);
    device_.setVoiceVolume(voice, it->second.volume * busVolume(it->second.bus));
}
// Master volume is left to the device and stays out of the volumes kept in voices_.
void AudioSystem::setMasterVolume(float v) { device_.setMasterVolume(v); }
float AudioSystem::masterVolume() const { return device_.masterVolume(); }

void AudioSystem::setBusVolume(AudioBus bus, float volume) {
    busVolumes_[static_cast<int>(bus)] = clampVolume(volume);
    for (const auto& [voice, v] : voices_)
        if (v.bus == bus) device_.setVoiceVolume(voice, v.volume * busVolume(bus));
}
float AudioSystem::busVolume(AudioBus bus) const { return busVolumes_[static_cast<int>(bus)]; }

void AudioSystem::update(double dt) {
    // The device goes first, so that isPlaying below already reflects the voices that ended in
    // this step.
    device_.update(dt);
    for (auto it = voices_.begin(); it != voices_.end();) it = device_.isPlaying(it->first) ? std::next(it) : voices_.erase(it);
}

}  // namespace tb

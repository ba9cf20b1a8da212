/*
 * Simulates playback without sound: play() gives a claimed slot a length and a played time, and
 * update() adds simulated seconds until it releases the slot, so an entry in voices_ counts only
 * while pool_ holds its slot.
 */
#include "engine/audio/NullAudioDevice.h"

namespace tb {

int NullAudioDevice::play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
    VoicePool::Claim c = pool_.claim(loop);
    if (c.slot < 0) return 0;
    // At a clamped pitch of 1.5 a 3 s clip lasts 2 s. Overwriting the whole entry also clears what
    // an evicted voice left.
    voices_[c.slot] = {clip->seconds() / clampPitch(pitch), 0.0, loop, clampVolume(volume)};
    return c.voice;
}

void NullAudioDevice::stop(int voice) { pool_.release(pool_.slotOf(voice)); }

bool NullAudioDevice::isPlaying(int voice) const { return pool_.slotOf(voice) >= 0; }

void NullAudioDevice::setVoiceVolume(int voice, float volume) {
    int slot = pool_.slotOf(voice);
    if (slot >= 0) voices_[slot].volume = clampVolume(volume);
}

float NullAudioDevice::voiceVolume(int voice) const {
    int slot = pool_.slotOf(voice);
    return slot >= 0 ? voices_[slot].volume : 0.f;
}

void NullAudioDevice::setMasterVolume(float volume) { master_ = clampVolume(volume); }

void NullAudioDevice::update(double dtSeconds) {
    // Written as !(dt > 0) so that NaN is refused along with zero and negative steps.
    if (paused_ || !(dtSeconds > 0)) return;
    for (int slot = 0; slot < pool_.slotCount(); ++slot) {
        if (pool_.voiceAt(slot) == 0 || voices_[slot].loop) continue;
        voices_[slot].played += dtSeconds;
        if (voices_[slot].played >= voices_[slot].length) pool_.release(slot);
    }
}

std::unique_ptr<AudioDevice> makeNullAudioDevice() { return std::make_unique<NullAudioDevice>(); }

}  // namespace tb

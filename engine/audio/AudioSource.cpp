/*
 * Plays an object's sounds through the world's AudioSystem, if it has one, with voice_ holding the
 * id from the last Play for Stop, isPlaying and setVolume to act on.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace tb {

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("music", &AudioSource::music)
        .method("Play", &AudioSource::Play)
        .method("Stop", &AudioSource::Stop);
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    AudioSystem* a = world().audio();
    if (!a) return;
    // Cuts the voice this source still holds, so repeated Play calls restart the sound instead of
    // layering it; id 0 is ignored.
    a->stop(voice_);
    voice_ = a->play(clip, volume, pitch, loop, music ? AudioBus::Music : AudioBus::Effects);
}

void AudioSource::PlayOneShot(const SoundRef& sound, float volumeScale) {
    // The id is not kept, so one-shots can overlap and Stop or setVolume does not reach them.
    if (AudioSystem* a = world().audio())
        a->play(sound, volume * volumeScale, pitch, false, music ? AudioBus::Music : AudioBus::Effects);
}

void AudioSource::Stop() {
    if (AudioSystem* a = world().audio()) a->stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    AudioSystem* a = world().audio();
    return a && a->isPlaying(voice_);
}

void AudioSource::setVolume(float v) {
    // Stored in the field too, so the next Play starts at this volume.
    volume = v;
    if (AudioSystem* a = world().audio()) a->setVoiceVolume(voice_, v);
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace tb

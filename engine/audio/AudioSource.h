#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Component.h"

namespace tb {

template <class T> class TypeBuilder;

// A sound on an object: play, stop, pitch and volume. Stops when its object goes away.
class AudioSource : public Component {
public:
    static void Describe(TypeBuilder<AudioSource>& t);

    SoundRef clip;
    float volume = 1;
    float pitch = 1;   // 2 plays an octave higher and twice as fast
    bool loop = false;
    bool playOnAwake = false;
    bool music = false;  // follows the player's music volume instead of the sound effects'

    void Play();
    void Stop();
    void PlayOneShot(const SoundRef& sound, float volumeScale = 1);
    bool isPlaying() const;
    void setVolume(float v);

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int voice_ = 0;
};

}  // namespace tb

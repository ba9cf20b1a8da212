#pragma once

#include "engine/audio/AudioClip.h"

#include <memory>
#include <string>

namespace tb {

// Voices mixed at once. A melee exchange stacks hits, clashes and swooshes quickly; 32 leaves room for
// them plus a few loops without anyone hearing a sound being cut.
inline constexpr int kAudioVoices = 32;

// Clamps a volume into 0..1; NaN reads as silence, so a bad fade cannot blast the speakers.
inline float clampVolume(float volume) { return volume > 0 ? (volume < 1 ? volume : 1.f) : 0.f; }

// Where sounds go: the SDL mixer, or a null backend for headless runs and tests. One per app, used from
// the main thread only.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Starts `clip` and returns its voice id (> 0), or 0 when it cannot play (no clip, no samples, or
    // every voice is held by a loop). When all voices are busy the oldest one-shot voice is cut for it.
    // Volume is 0..1; pitch is clamped by clampPitch(); a looped voice plays until stopped.
    virtual int play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) = 0;
    // Stops a voice; an unknown or finished voice is ignored.
    virtual void stop(int voice) = 0;
    virtual bool isPlaying(int voice) const = 0;
    virtual void setVoiceVolume(int voice, float volume) = 0;  // 0..1, clamped
    virtual void setMasterVolume(float volume) = 0;            // 0..1, clamped; scales every voice
    virtual float masterVolume() const = 0;
    // The app pauses sound while it is in the background; paused voices keep their place and id.
    virtual void pauseAll(bool paused) = 0;
    // Called once per frame; frees finished voices (the null device also advances its play heads here).
    virtual void update(double dtSeconds) = 0;
    virtual std::string backendName() const = 0;
};

// Opens the default audio output through SDL_mixer. Returns nullptr, with the reason in `error`, when
// there is no audio device; the app then falls back to makeNullAudioDevice().
std::unique_ptr<AudioDevice> makeSdlAudioDevice(std::string* error = nullptr);
std::unique_ptr<AudioDevice> makeNullAudioDevice();

}  // namespace tb

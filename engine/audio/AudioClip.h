#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tb {

// Playback pitch range. Below 0.05 a clip would stretch twenty-fold into a drone nobody asked for, and
// above 8 it is a click; both usually mean a unit mistake in content, so they are clamped, not rejected.
inline constexpr double kMinPitch = 0.05;
inline constexpr double kMaxPitch = 8.0;

// Sample rates a sound file may have. Outside them a file is broken, and playing it would resample it
// into gigabytes (a 1 Hz clip grows 48000-fold on a 48 kHz device), so loadWav refuses it.
inline constexpr int kMinSampleRate = 4000;
inline constexpr int kMaxSampleRate = 192000;

// Clamps a pitch into [kMinPitch, kMaxPitch]; NaN reads as 1 (the sound's own pitch).
double clampPitch(double pitch);

// A sound in memory: mono, signed 16-bit, at its own sample rate.
struct AudioClip {
    std::string name;        // content name, e.g. "hit_light"; only for logs
    int sampleRate = 44100;  // samples per second
    std::vector<int16_t> samples;

    double seconds() const;
};

// Reads a WAV file of any layout SDL understands and converts it to mono S16 at the file's own rate.
// On failure (a rate outside kMinSampleRate..kMaxSampleRate included) returns nothing and, when asked, an
// error text naming the file.
std::optional<AudioClip> loadWav(const std::string& path, std::string* error = nullptr);

// The clip played at another pitch: 2 is an octave up and half as long, 0.5 an octave down and twice as
// long; the sample rate stays the same. Pitch is clamped by clampPitch(). Raising the pitch low-passes
// first, so the sound's top end does not fold back as hiss.
AudioClip resample(const AudioClip& clip, double pitch);

// The same, without the clamp: `ratio` source samples per output sample. The SDL device uses it to fold
// pitch and the device's sample-rate change into one pass.
std::vector<int16_t> resampleSamples(const std::vector<int16_t>& samples, double ratio);

}  // namespace tb

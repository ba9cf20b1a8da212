#pragma once

#include "engine/audio/AudioClip.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace tb::testclips {

inline AudioClip sine(double hz, int rate, double seconds, double amplitude = 0.5) {
    AudioClip c;
    c.name = "sine";
    c.sampleRate = rate;
    c.samples.resize(static_cast<size_t>(std::lround(seconds * rate)));
    for (size_t i = 0; i < c.samples.size(); ++i)
        c.samples[i] = static_cast<int16_t>(
            std::lround(32767 * amplitude * std::sin(2 * std::numbers::pi * hz * i / rate)));
    return c;
}

inline std::shared_ptr<const AudioClip> shared(AudioClip c) {
    return std::make_shared<const AudioClip>(std::move(c));
}

// A clip of `seconds` at a low rate: the null device only looks at its length.
inline std::shared_ptr<const AudioClip> silence(double seconds, int rate = 1000) {
    AudioClip c;
    c.sampleRate = rate;
    c.samples.assign(static_cast<size_t>(std::lround(seconds * rate)), 0);
    return shared(std::move(c));
}

// Writes a WAV file byte by byte, so loadWav is checked against the file layout rather than against
// another writer. `formatTag` 1 is integer PCM, 3 is IEEE float.
inline void writeWav(const std::string& path, int formatTag, int channels, int rate, int bits,
                     const std::vector<uint8_t>& data) {
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) f.put(static_cast<char>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        for (int i = 0; i < 2; ++i) f.put(static_cast<char>(v >> (8 * i)));
    };
    const int blockAlign = channels * bits / 8;
    f.write("RIFF", 4);
    u32(36 + static_cast<uint32_t>(data.size()));
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(static_cast<uint16_t>(formatTag));
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * blockAlign));
    u16(static_cast<uint16_t>(blockAlign));
    u16(static_cast<uint16_t>(bits));
    f.write("data", 4);
    u32(static_cast<uint32_t>(data.size()));
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

}  // namespace tb::testclips

/*
 * Turns WAV files into mono 16-bit clips in memory and resamples such clips to another speed.
 * loadWav reads through SDL, changes format and channel count but keeps the file's rate, and
 * returns an empty optional on failure. resample clamps the pitch and hands it to resampleSamples
 * as the number of source samples per output sample. Above 1 that runs lowPass first, while a
 * ratio of exactly 1 only copies.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>

namespace tb {

namespace {

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Saturates instead of wrapping, as the cubic can overshoot its inputs: halfway between two
// samples of 32767 with 0 on either side it gives 36863, stored as 32767.
int16_t toSample(double v) { return static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L)); }

// Windowed-sinc low-pass at `cutoff` cycles per sample (below 0.5), so that taking every `ratio`-th
// sample afterwards does not alias. Blackman window: quiet side lobes matter more than a steep edge here.
std::vector<float> lowPass(const std::vector<int16_t>& in, double cutoff, int halfWidth) {
    std::vector<double> kernel(2 * halfWidth + 1);
    double sum = 0;
    for (int k = -halfWidth; k <= halfWidth; ++k) {
        double x = 2 * cutoff * k;
        // The centre tap is the limit of sin(x)/x, set by hand because the formula would give 0/0
        // there.
        double sinc = k == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        // Dividing by halfWidth + 1 puts the window's zeros one step outside the kernel, so the
        // outermost taps still count.
        double w = 0.42 + 0.5 * std::cos(std::numbers::pi * k / (halfWidth + 1)) +
                   0.08 * std::cos(2 * std::numbers::pi * k / (halfWidth + 1));
        kernel[k + halfWidth] = sinc * w;
        sum += kernel[k + halfWidth];
    }
    // With the taps summing to 1, a constant signal keeps its level wherever the whole kernel
    // fits.
    for (double& c : kernel) c /= sum;

    const int n = static_cast<int>(in.size());
    std::vector<float> out(n);
    for (int i = 0; i < n; ++i) {
        // Near the ends only existing samples are summed, so missing neighbours count as silence.
        int lo = std::max(0, i - halfWidth), hi = std::min(n - 1, i + halfWidth);
        double acc = 0;
        for (int j = lo; j <= hi; ++j) acc += kernel[j - i + halfWidth] * in[j];
        out[i] = static_cast<float>(acc);
    }
    return out;
}

}  // namespace

double clampPitch(double pitch) {
    // NaN has to be caught first: it compares false with both limits, so std::clamp would return
    // it unchanged.
    if (std::isnan(pitch)) return 1.0;
    return std::clamp(pitch, kMinPitch, kMaxPitch);
}

double AudioClip::seconds() const {
    return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
}

std::vector<int16_t> resampleSamples(const std::vector<int16_t>& samples, double ratio) {
    // Written as !(ratio > 0) so that NaN is turned away along with zero and negative ratios.
    if (samples.empty() || !(ratio > 0)) return {};
    if (ratio == 1.0) return samples;

    std::vector<float> src;
    if (ratio > 1.0) {
        // Cut a little below the new Nyquist so the filter's transition band stays out of the fold.
        int halfWidth = static_cast<int>(std::ceil(16 * ratio));
        // At ratio 2 the cutoff is 0.225 cycles per source sample, which is 0.45 per output
        // sample, and the kernel has 65 taps.
        src = lowPass(samples, 0.45 / ratio, halfWidth);
    } else {
        src.assign(samples.begin(), samples.end());
    }

    const auto n = static_cast<long>(src.size());
    // A very short clip still yields one sample: 3 samples at ratio 8 round to 0 and are raised to
    // 1.
    const long outCount = std::max(1L, std::lround(static_cast<double>(n) / ratio));
    // Reads past either end repeat the first or last sample; src is not empty here, so n - 1 is a
    // valid index.
    auto at = [&](long i) { return src[std::clamp(i, 0L, n - 1)]; };

    std::vector<int16_t> out(outCount);
    for (long i = 0; i < outCount; ++i) {
        // Catmull-Rom between the two nearest samples: smooth enough that slowed-down sounds do not buzz.
        double t = i * ratio;
        // At ratio 1.5, output 3 sits at t = 4.5, so k = 4 and f = 0.5, and samples 3 to 6 are
        // weighted -1/16, 9/16, 9/16, -1/16.
        long k = static_cast<long>(std::floor(t));
        double f = t - k;
        double p0 = at(k - 1), p1 = at(k), p2 = at(k + 1), p3 = at(k + 2);
        double v =
            p1 + 0.5 * f * (p2 - p0 + f * (2 * p0 - 5 * p1 + 4 * p2 - p3 + f * (3 * (p1 - p2) + p3 - p0)));
        out[i] = toSample(v);
    }
    return out;
}

AudioClip resample(const AudioClip& clip, double pitch) {
    AudioClip out;
    out.name = clip.name;
    out.sampleRate = clip.sampleRate;
    out.samples = resampleSamples(clip.samples, clampPitch(pitch));
    return out;
}

std::optional<AudioClip> loadWav(const std::string& path, std::string* error) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        setError(error, "cannot open sound file \"" + path + "\": " + SDL_GetError());
        return std::nullopt;
    }
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the file itself, on failure too, so no path below closes it.
    if (!SDL_LoadWAV_RW(file, 1, &spec, &data, &length)) {
        setError(error, "cannot read sound file \"" + path + "\": " + SDL_GetError());
        return std::nullopt;
    }

    if (spec.freq < kMinSampleRate || spec.freq > kMaxSampleRate) {
        setError(error, "sound file \"" + path + "\" has a sample rate of " + std::to_string(spec.freq) +
                            " Hz; a sound has " + std::to_string(kMinSampleRate) + " to " +
                            std::to_string(kMaxSampleRate) + " Hz");
        SDL_FreeWAV(data);
        return std::nullopt;
    }
    SDL_AudioCVT cvt;
    // Source and target rate are the same, so only sample format and channel count can change.
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 1, spec.freq) < 0) {
        setError(error, "cannot convert sound file \"" + path + "\": " + SDL_GetError());
        SDL_FreeWAV(data);
        return std::nullopt;
    }
    if (length == 0) {
        // A silent placeholder is almost always an export gone wrong, so it is reported, not played.
        setError(error, "sound file \"" + path + "\" holds no samples");
        SDL_FreeWAV(data);
        return std::nullopt;
    }
    // SDL converts in place, so the buffer needs room for the largest intermediate size, len_mult
    // times the input.
    std::vector<Uint8> buffer(static_cast<size_t>(length) * std::max(1, cvt.len_mult));
    std::memcpy(buffer.data(), data, length);
    SDL_FreeWAV(data);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        setError(error, "cannot convert sound file \"" + path + "\": " + SDL_GetError());
        return std::nullopt;
    }
    // len_cvt is filled in by SDL_ConvertAudio; a file that is already mono S16 skips it and keeps
    // its own length.
    const int bytes = cvt.needed ? cvt.len_cvt : cvt.len;

    AudioClip clip;
    clip.name = std::filesystem::path(path).stem().string();
    clip.sampleRate = spec.freq;
    clip.samples.resize(bytes / sizeof(int16_t));
    if (clip.samples.empty()) {
        setError(error, "sound file \"" + path + "\" holds less than one sample");
        return std::nullopt;
    }
    std::memcpy(clip.samples.data(), buffer.data(), clip.samples.size() * sizeof(int16_t));
    return clip;
}

}  // namespace tb

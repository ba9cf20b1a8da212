#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioDevice.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace tb {
namespace {

AudioClip oneSecondTone(int rate) {
    AudioClip c;
    c.sampleRate = rate;
    c.samples.resize(rate);
    for (int i = 0; i < rate; ++i)
        c.samples[i] = static_cast<int16_t>(12000 * std::sin(2 * std::numbers::pi * 440 * i / rate));
    return c;
}

// Cost of turning one second of a game sound into one pitch: paid once per (sound, pitch) by the SDL
// device, then cached. Arg is pitch in hundredths.
void BM_ResampleOneSecond(benchmark::State& state) {
    const AudioClip clip = oneSecondTone(22050);
    const double pitch = state.range(0) / 100.0;
    for (auto _ : state) benchmark::DoNotOptimize(resample(clip, pitch));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(clip.samples.size()));
}
BENCHMARK(BM_ResampleOneSecond)
    ->Arg(50)
    ->Arg(95)
    ->Arg(110)
    ->Arg(200)
    ->Arg(800)
    ->Unit(benchmark::kMicrosecond);

// The SDL device's real job for a 22050 Hz sound on a 44100 Hz mixer: pitch and rate change in one pass.
void BM_ResampleToMixerRate(benchmark::State& state) {
    const AudioClip clip = oneSecondTone(22050);
    const double ratio = state.range(0) / 100.0 * 22050.0 / 44100.0;
    for (auto _ : state) benchmark::DoNotOptimize(resampleSamples(clip.samples, ratio));
}
BENCHMARK(BM_ResampleToMixerRate)->Arg(100)->Arg(120)->Arg(300)->Unit(benchmark::kMicrosecond);

// A frame of a busy fight in a headless run: every voice held, played, advanced and cut.
void BM_NullDeviceBusyFrame(benchmark::State& state) {
    NullAudioDevice device;
    auto clip = std::make_shared<const AudioClip>(oneSecondTone(1000));
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i) benchmark::DoNotOptimize(device.play(clip, 1, 1.0f + 0.01f * i, false));
        device.update(1.0 / 60);
    }
}
BENCHMARK(BM_NullDeviceBusyFrame);

}  // namespace
}  // namespace tb

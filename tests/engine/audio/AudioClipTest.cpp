/*
 * Checks the two ways a clip's samples are made: resample, which changes pitch by changing length,
 * and loadWav, which turns a file into mono 16-bit samples. The resampling tests feed generated
 * sines through and measure what comes out by counting sign changes for frequency and taking the
 * RMS for loudness, so no stored sample data is needed. The loading tests write small WAV files
 * into the temporary folder with writeWav and compare the samples, the rate and the error text.
 */
#include "engine/audio/AudioClip.h"

#include "tests/engine/audio/AudioTestClips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace tb {
namespace {

// Counts sign changes, with zero taken as positive. A sine changes sign twice per cycle, so
// callers halve the count to get cycles.
int zeroCrossings(const std::vector<int16_t>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

// Squares are summed as double, since a single full-scale square (about 1.07e9) would soon
// overflow an int sum. An empty clip gives 0 instead of a division by zero.
double rms(const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s) sum += double(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / s.size());
}

TEST(Resample, ScalesLengthAndFrequencyByPitch) {
    const AudioClip in = testclips::sine(441, 44100, 1.0);
    struct Case {
        double pitch;
        double usedPitch;  // after clamping
    } cases[] = {{2, 2},         {0.5, 0.5},      {1.5, 1.5},       {1, 1},
                 {0, kMinPitch}, {-3, kMinPitch}, {100, kMaxPitch}, {NAN, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        AudioClip out = resample(in, c.pitch);
        EXPECT_EQ(out.sampleRate, in.sampleRate);
        // The length may be off by one sample for rounding: 44100 samples at pitch 1.5 should give
        // about 29400.
        EXPECT_NEAR(double(out.samples.size()), in.samples.size() / c.usedPitch, 1.0);
        // The frequency is measured only well below the 22050 Hz Nyquist limit; nearer to it the
        // filter may weaken the tone too much for its crossings to be counted.
        if (c.usedPitch * 441 < 22050 * 0.9) {
            // At pitch 2 the clip lasts half a second and crosses zero about 882 times: 882 / 2 /
            // 0.5 gives 882 Hz, twice the original 441.
            double hz = zeroCrossings(out.samples) / 2.0 / out.seconds();
            EXPECT_NEAR(hz, 441 * c.usedPitch, 441 * c.usedPitch * 0.01);
        }
    }
}

TEST(Resample, KeepsLoudnessBelowTheNewNyquistAndRemovesWhatWouldFold) {
    struct Case {
        double hz, pitch;
        double minGain, maxGain;  // output RMS over input RMS
    } cases[] = {
        {1000, 2, 0.97, 1.03},   // well inside the new band: untouched
        {300, 0.5, 0.97, 1.03},  // slowing down never needs filtering
        {4000, 4, 0.90, 1.03},   // 16 kHz after, just under the 22 kHz Nyquist
        {10000, 4, 0, 0.05},     // would land at 40 kHz and fold back as a 4 kHz whine
        {15000, 2, 0, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz at pitch " << c.pitch);
        AudioClip in = testclips::sine(c.hz, 44100, 0.5);
        AudioClip out = resample(in, c.pitch);
        // RMS is a mean over the samples, so the two clips compare directly although their lengths
        // differ.
        double gain = rms(out.samples) / rms(in.samples);
        EXPECT_GE(gain, c.minGain);
        EXPECT_LE(gain, c.maxGain);
    }
}

TEST(Resample, EmptyStaysEmpty) { EXPECT_TRUE(resample(AudioClip{}, 2).samples.empty()); }

// Copies the values in the machine's own byte order, which matches the WAV layout on a
// little-endian host.
std::vector<uint8_t> bytesOf(const void* p, size_t n) {
    auto b = static_cast<const uint8_t*>(p);
    return {b, b + n};
}

// Stereo is averaged: 1000 and 3000 give 2000. Eight-bit samples are unsigned around 128, so 255
// becomes (255 - 128) * 256 = 32512. Float 0.5 becomes about half of full scale, 16384. The
// tolerance leaves room for different rounding and scaling, widest for the coarse 8-bit steps.
TEST(LoadWav, ConvertsEveryLayoutToMonoS16AtItsOwnRate) {
    const int16_t mono16[] = {0, 1000, -1000, 32767};
    const int16_t stereo16[] = {1000, 3000, -2000, -4000};
    const uint8_t mono8[] = {128, 255, 0};
    const float monoFloat[] = {0.5f, -0.25f};
    struct Case {
        const char* name;
        int formatTag, channels, rate, bits;
        std::vector<uint8_t> data;
        std::vector<int> expected;
        int tolerance;
    } cases[] = {
        {"pcm16_mono", 1, 1, 22050, 16, bytesOf(mono16, sizeof mono16), {0, 1000, -1000, 32767}, 0},
        {"pcm16_stereo", 1, 2, 44100, 16, bytesOf(stereo16, sizeof stereo16), {2000, -3000}, 2},
        {"pcm8_mono", 1, 1, 11025, 8, bytesOf(mono8, sizeof mono8), {0, 32512, -32767}, 300},
        {"float_mono", 3, 1, 48000, 32, bytesOf(monoFloat, sizeof monoFloat), {16384, -8192}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = testing::TempDir() + "tb_load_" + c.name + ".wav";
        testclips::writeWav(path, c.formatTag, c.channels, c.rate, c.bits, c.data);
        std::string error;
        auto clip = loadWav(path, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->name, std::string("tb_load_") + c.name);
        EXPECT_EQ(clip->sampleRate, c.rate);
        // Must be an ASSERT: the loop below indexes the samples by the expected count.
        ASSERT_EQ(clip->samples.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(clip->samples[i], c.expected[i], c.tolerance) << i;
    }
}

TEST(LoadWav, FailsWithAnErrorNamingTheFile) {
    const std::string dir = testing::TempDir();
    struct Case {
        const char* name;
        void (*write)(const std::string& path);
    } cases[] = {
        {"tb_missing.wav", [](const std::string&) {}},
        {"tb_text.wav", [](const std::string& p) { std::ofstream(p) << "not a sound at all"; }},
        {"tb_truncated.wav",
         [](const std::string& p) {
             // The length is given because the text holds zero bytes, which would end it early.
             // The file stops right after the "fmt " tag, before the chunk's size.
             std::ofstream(p, std::ios::binary).write("RIFF\x10\0\0\0WAVEfmt ", 16);
         }},
        {"tb_empty_data.wav", [](const std::string& p) { testclips::writeWav(p, 1, 1, 22050, 16, {}); }},
        // Played on a 48 kHz device it would grow 48000-fold.
        {"tb_one_hertz.wav",
         [](const std::string& p) {
             // Two proper 16-bit samples under a proper header, so the rate is the one thing left
             // to refuse.
             testclips::writeWav(p, 1, 1, 1, 16, {0, 0, 1, 0});
         }},
        {"tb_ten_megahertz.wav",
         [](const std::string& p) {
             testclips::writeWav(p, 1, 1, 10000000, 16, {0, 0, 1, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + c.name;
        // A file left by an earlier run would otherwise be found in the missing-file case, whose
        // writer does nothing.
        std::remove(path.c_str());
        c.write(path);
        std::string error;
        EXPECT_FALSE(loadWav(path, &error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_FALSE(loadWav(path));  // no error sink is fine too
    }
}

}  // namespace
}  // namespace tb

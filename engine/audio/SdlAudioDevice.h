#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/audio/VoicePool.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tb {

struct SdlAudioSettings {
    int frequency = 44100;    // asked for; the device may pick another, see outputRate()
    int bufferFrames = 1024;  // about 23 ms at 44.1 kHz: low enough that a hit sounds on its frame
    // Converted sounds kept for reuse, in bytes. A sound still playing is never freed early; it only
    // leaves the budget's count.
    std::size_t chunkCacheBytes = 16u << 20;
};

// Plays through SDL_mixer. The mixer cannot change pitch, so each (clip, pitch to 0.01) is resampled
// once into the mixer's own format and kept in a bounded least-recently-used cache. Each voice holds a
// mixer channel; see VoicePool for who is cut when all are busy.
class SdlAudioDevice final : public AudioDevice {
public:
    // Opens the default output (SDL_AUDIODRIVER picks the driver). Only one may be open at a time,
    // because SDL_mixer's state is global. Returns nullptr, with the reason in `error`, on failure.
    // Starts SDL's audio subsystem if nobody has; destroy the device before SDL_Quit().
    static std::unique_ptr<SdlAudioDevice> open(const SdlAudioSettings& settings = {},
                                                std::string* error = nullptr);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    int play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    void setVoiceVolume(int voice, float volume) override;
    void setMasterVolume(float volume) override;
    float masterVolume() const override { return master_; }
    void pauseAll(bool paused) override;
    void update(double dtSeconds) override;
    std::string backendName() const override;

    int outputRate() const { return rate_; }
    std::size_t cachedChunks() const { return cache_.size(); }
    std::size_t cachedBytes() const { return cacheBytes_; }

private:
    struct Chunk;
    using ChunkKey = std::pair<const AudioClip*, int>;  // clip, pitch in hundredths

    SdlAudioDevice() = default;
    std::shared_ptr<Chunk> chunkFor(const std::shared_ptr<const AudioClip>& clip, int pitchCents);
    void trimCache(const Chunk* keep);
    void releaseSlot(int slot);
    void sweepFinished();

    SdlAudioSettings settings_;
    bool ownsSubsystem_ = false;  // whether closing should also shut SDL's audio down
    int rate_ = 0;
    unsigned short format_ = 0;
    int channels_ = 0;
    std::string driver_;

    VoicePool pool_;
    std::vector<std::shared_ptr<Chunk>> playing_ = std::vector<std::shared_ptr<Chunk>>(kAudioVoices);
    std::map<ChunkKey, std::shared_ptr<Chunk>> cache_;
    std::size_t cacheBytes_ = 0;
    unsigned long long useClock_ = 0;
    float master_ = 1;
    bool paused_ = false;
};

}  // namespace tb

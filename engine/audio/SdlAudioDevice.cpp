/*
 * Plays clips through SDL_mixer, with pool slot n driving mixer channel n. play() turns the clip
 * and pitch into a Chunk in the output's format, or reuses a cached one, then claims a slot and
 * starts the channel. playing_ and cache_ share ownership of the chunk, so one trimmed from the
 * cache lives on until its voice ends. update() and the next play() sweep up channels that have
 * run out. Wherever a voice ends, its channel is halted before its chunk is let go.
 */
#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <cstring>

namespace tb {

namespace {

bool gOpen = false;  // SDL_mixer keeps one global output

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Rounds to the nearest of the mixer's steps, 0 to 128: 0.7 gives 89.6 and so 90, where a plain
// cast would give 89.
int mixerVolume(float volume) { return static_cast<int>(std::lround(clampVolume(volume) * MIX_MAX_VOLUME)); }

}  // namespace

// One sound at one pitch, converted to the mixer's format. The mixer only borrows `pcm`.
struct SdlAudioDevice::Chunk {
    std::shared_ptr<const AudioClip> clip;  // pins the clip so its address cannot name another one
    std::vector<Uint8> pcm;
    Mix_Chunk* chunk = nullptr;
    unsigned long long lastUsed = 0;

    Chunk() = default;
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;
    // Freeing a chunk halts every channel playing it, so this runs only once no voice holds it.
    ~Chunk() {
        // This body runs before the members are destroyed, so pcm is still there while the mixer
        // lets go of it. The pointer is null when chunkFor() gave up partway.
        if (chunk) Mix_FreeChunk(chunk);
    }
};

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(const SdlAudioSettings& settings, std::string* error) {
    if (gOpen) {
        setError(error, "an SDL audio device is already open");
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    device->settings_ = settings;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
            setError(error, std::string("cannot start SDL audio: ") + SDL_GetError());
            return nullptr;
        }
        // Set only when this call started SDL audio, so closing leaves alone a subsystem that
        // somebody else started.
        device->ownsSubsystem_ = true;
    }
    if (Mix_OpenAudio(settings.frequency, AUDIO_S16SYS, 2, settings.bufferFrames) < 0) {
        setError(error, std::string("cannot open audio output: ") + Mix_GetError());
        if (device->ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    gOpen = true;
    Uint16 format = 0;
    // The output may differ from what was asked for, and chunkFor() must convert to what was
    // really opened.
    Mix_QuerySpec(&device->rate_, &format, &device->channels_);
    device->format_ = format;
    const char* driver = SDL_GetCurrentAudioDriver();
    device->driver_ = driver ? driver : "unknown";
    // Slots double as channel numbers, so the mixer needs as many channels as pool_ and playing_
    // have entries.
    Mix_AllocateChannels(kAudioVoices);
    Mix_MasterVolume(MIX_MAX_VOLUME);
    spdlog::info("audio: SDL_mixer on \"{}\", {} Hz, {} channels, {} voices", device->driver_, device->rate_,
                 device->channels_, kAudioVoices);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    // Order matters: silence the channels, drop both sets of chunk owners so that the chunks are
    // freed, and only then close the mixer they belong to.
    Mix_HaltChannel(-1);
    for (auto& p : playing_) p.reset();
    cache_.clear();
    Mix_CloseAudio();
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gOpen = false;
}

std::string SdlAudioDevice::backendName() const { return "sdl:" + driver_; }

std::shared_ptr<SdlAudioDevice::Chunk> SdlAudioDevice::chunkFor(const std::shared_ptr<const AudioClip>& clip,
                                                                int pitchCents) {
    ChunkKey key{clip.get(), pitchCents};
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second->lastUsed = ++useClock_;
        return it->second;
    }

    // Pitch and the change to the device's rate are one resampling pass, not two.
    double ratio = pitchCents / 100.0 * clip->sampleRate / rate_;
    // The ratio is source samples per output sample: a 22050 Hz clip at pitch 1.5 on a 44100 Hz
    // output gives 1.5 * 22050 / 44100 = 0.75.
    std::vector<int16_t> mono = resampleSamples(clip->samples, ratio);
    if (mono.empty()) return nullptr;

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, rate_, format_, channels_, rate_) < 0) {
        spdlog::warn("audio: cannot convert \"{}\" for the mixer: {}", clip->name, SDL_GetError());
        return nullptr;
    }
    auto chunk = std::make_shared<Chunk>();
    const int monoBytes = static_cast<int>(mono.size() * sizeof(int16_t));
    // SDL converts in place, so the buffer must hold the largest intermediate size. With len_mult
    // 2, 1000 mono samples (2000 bytes) need 4000.
    chunk->pcm.resize(static_cast<size_t>(monoBytes) * std::max(1, cvt.len_mult));
    std::memcpy(chunk->pcm.data(), mono.data(), monoBytes);
    int bytes = monoBytes;
    if (cvt.needed) {
        cvt.buf = chunk->pcm.data();
        cvt.len = monoBytes;
        if (SDL_ConvertAudio(&cvt) < 0) {
            spdlog::warn("audio: cannot convert \"{}\" for the mixer: {}", clip->name, SDL_GetError());
            return nullptr;
        }
        bytes = cvt.len_cvt;
    }
    chunk->pcm.resize(bytes);
    chunk->pcm.shrink_to_fit();
    // The mixer keeps this pointer, so it is taken only after the resizing and shrinking above,
    // which may move the data.
    chunk->chunk = Mix_QuickLoad_RAW(chunk->pcm.data(), static_cast<Uint32>(chunk->pcm.size()));
    if (!chunk->chunk) {
        spdlog::warn("audio: mixer refused \"{}\": {}", clip->name, Mix_GetError());
        return nullptr;
    }
    chunk->clip = clip;
    chunk->lastUsed = ++useClock_;
    cache_.emplace(key, chunk);
    cacheBytes_ += chunk->pcm.size();
    // The new chunk is spared, since the caller is about to play it.
    trimCache(chunk.get());
    return chunk;
}

void SdlAudioDevice::trimCache(const Chunk* keep) {
    // The last entry always stays, so one chunk bigger than the whole budget is still cached until
    // another one comes in.
    while (cacheBytes_ > settings_.chunkCacheBytes && cache_.size() > 1) {
        auto oldest = cache_.end();
        for (auto it = cache_.begin(); it != cache_.end(); ++it) {
            if (it->second.get() == keep) continue;
            if (oldest == cache_.end() || it->second->lastUsed < oldest->second->lastUsed) oldest = it;
        }
        if (oldest == cache_.end()) return;
        // A chunk still on a channel stays alive through playing_ and is freed when that voice ends.
        cacheBytes_ -= oldest->second->pcm.size();
        cache_.erase(oldest);
    }
}

void SdlAudioDevice::releaseSlot(int slot) {
    // stop() passes on the -1 that slotOf() gives for an unknown or finished voice, which ends
    // here without effect.
    if (slot < 0 || slot >= pool_.slotCount()) return;
    Mix_HaltChannel(slot);
    playing_[slot].reset();
    pool_.release(slot);
}

void SdlAudioDevice::sweepFinished() {
    // Mix_Playing() also counts a paused channel as playing, so pauseAll() does not cost any voice
    // its slot.
    for (int slot = 0; slot < pool_.slotCount(); ++slot)
        if (pool_.voiceAt(slot) != 0 && !Mix_Playing(slot)) releaseSlot(slot);
}

int SdlAudioDevice::play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
    // Channels that have run out since the last update() are freed first; otherwise claim() would
    // see them as busy and might cut a live voice.
    sweepFinished();

    // Rounded to hundredths so that close pitches share a cached chunk: 1.234 and 1.23 both become
    // 123. The conversion comes before the claim, so a clip that cannot be converted cuts nobody.
    const int pitchCents = static_cast<int>(std::lround(clampPitch(pitch) * 100));
    std::shared_ptr<Chunk> chunk = chunkFor(clip, pitchCents);
    if (!chunk) return 0;

    VoicePool::Claim c = pool_.claim(loop);
    if (c.slot < 0) {
        spdlog::debug("audio: every voice holds a loop; \"{}\" not played", clip->name);
        return 0;
    }
    if (c.evicted) {
        spdlog::debug("audio: voice {} cut for \"{}\"", c.evicted, clip->name);
        Mix_HaltChannel(c.slot);
        playing_[c.slot].reset();
    }
    // Set before the channel starts, because a channel keeps the volume of the voice that had it
    // before.
    Mix_Volume(c.slot, mixerVolume(volume));
    if (Mix_PlayChannel(c.slot, chunk->chunk, loop ? -1 : 0) < 0) {
        spdlog::warn("audio: cannot play \"{}\": {}", clip->name, Mix_GetError());
        pool_.release(c.slot);
        return 0;
    }
    // A sound started while the app is in the background waits with the rest.
    if (paused_) Mix_Pause(c.slot);
    // From here playing_ keeps the samples alive for the mixer, even if the cache drops them.
    playing_[c.slot] = std::move(chunk);
    return c.voice;
}

void SdlAudioDevice::stop(int voice) { releaseSlot(pool_.slotOf(voice)); }

bool SdlAudioDevice::isPlaying(int voice) const {
    int slot = pool_.slotOf(voice);
    // The channel is asked too, because a voice that has run out keeps its slot until the next
    // sweep.
    return slot >= 0 && Mix_Playing(slot);
}

void SdlAudioDevice::setVoiceVolume(int voice, float volume) {
    int slot = pool_.slotOf(voice);
    if (slot >= 0) Mix_Volume(slot, mixerVolume(volume));
}

void SdlAudioDevice::setMasterVolume(float volume) {
    master_ = clampVolume(volume);
    Mix_MasterVolume(mixerVolume(master_));
}

void SdlAudioDevice::pauseAll(bool paused) {
    paused_ = paused;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

// The mixer keeps its own time, so the step is ignored and only finished voices are collected.
void SdlAudioDevice::update(double) { sweepFinished(); }

std::unique_ptr<AudioDevice> makeSdlAudioDevice(std::string* error) {
    return SdlAudioDevice::open({}, error);
}

}  // namespace tb

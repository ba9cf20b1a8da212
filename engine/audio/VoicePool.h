#pragma once

#include "engine/audio/AudioDevice.h"

#include <cstdint>
#include <vector>

namespace tb {

// Hands out voice ids and the slots (mixer channels) they play on. Every backend uses it, so a headless
// run cuts and refuses sounds exactly where the speakers would.
class VoicePool {
public:
    explicit VoicePool(int slots = kAudioVoices);

    struct Claim {
        int slot = -1;    // -1 when nothing is free and nothing may be cut
        int voice = 0;    // the new voice's id, 0 with slot -1
        int evicted = 0;  // the voice cut to make room, 0 if a slot was free
    };
    // Takes a free slot, else cuts the oldest one-shot voice. Loops are never cut: a fire crackle that
    // vanishes is more noticeable than a hit that never sounded.
    Claim claim(bool loop);
    void release(int slot);

    int slotOf(int voice) const;  // -1 when the voice is not (or no longer) held
    int voiceAt(int slot) const;  // 0 when the slot is free
    int slotCount() const { return static_cast<int>(slots_.size()); }

private:
    struct Slot {
        int voice = 0;
        bool loop = false;
        uint64_t started = 0;  // claim order, to find the oldest
    };
    std::vector<Slot> slots_;
    int nextVoice_ = 1;
    uint64_t claims_ = 0;
};

}  // namespace tb

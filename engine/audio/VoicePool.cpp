/*
 * Keeps a fixed table of slots in which voice id 0 means free; claim() stamps each new voice with
 * a growing count, by which the oldest one-shot is later found.
 */
#include "engine/audio/VoicePool.h"

#include <climits>

namespace tb {

VoicePool::VoicePool(int slots) : slots_(slots > 0 ? slots : 1) {}

VoicePool::Claim VoicePool::claim(bool loop) {
    int chosen = -1;
    for (int i = 0; i < slotCount() && chosen < 0; ++i)
        if (slots_[i].voice == 0) chosen = i;
    if (chosen < 0) {
        for (int i = 0; i < slotCount(); ++i) {
            if (slots_[i].loop) continue;
            // With one-shots stamped 7, 4 and 9, the one stamped 4 is chosen.
            if (chosen < 0 || slots_[i].started < slots_[chosen].started) chosen = i;
        }
    }
    if (chosen < 0) return {};

    Claim c;
    c.slot = chosen;
    // Read before the slot is overwritten; a free slot holds 0, which means nobody was cut.
    c.evicted = slots_[chosen].voice;
    c.voice = nextVoice_;
    // Ids only need to be unique among live voices; wrapping after two billion sounds is harmless.
    nextVoice_ = nextVoice_ == INT_MAX ? 1 : nextVoice_ + 1;
    slots_[chosen] = {c.voice, loop, ++claims_};
    return c;
}

void VoicePool::release(int slot) {
    if (slot >= 0 && slot < slotCount()) slots_[slot] = {};
}

int VoicePool::slotOf(int voice) const {
    // Free slots hold 0, so without this check voice 0 would match one.
    if (voice <= 0) return -1;
    for (int i = 0; i < slotCount(); ++i)
        if (slots_[i].voice == voice) return i;
    return -1;
}

int VoicePool::voiceAt(int slot) const { return slot >= 0 && slot < slotCount() ? slots_[slot].voice : 0; }

}  // namespace tb

/*
 * Starts the object's music once, unless a listed object is found.
 */
#include "retention/MusicLoop.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"

#include <spdlog/spdlog.h>

namespace tb {

void MusicLoop::Describe(TypeBuilder<MusicLoop>& t) { t.field("yieldTo", &MusicLoop::yieldTo); }

void MusicLoop::Start() {
    // One match is enough to stay silent; an empty list lets the music play.
    for (const std::string& name : yieldTo)
        if (world().FindAny(name)) {
            spdlog::debug("MusicLoop: \"{}\" has its own sound; no music", name);
            return;
        }
    if (auto* source = gameObject().GetComponent<AudioSource>()) source->Play();
}

}  // namespace tb

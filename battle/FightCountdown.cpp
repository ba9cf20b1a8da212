#include "battle/FightCountdown.h"

#include "battle/MainConfig.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/TextTable.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/UiText.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace tb {

void FightCountdown::Describe(TypeBuilder<FightCountdown>& t) {
    t.field("words", &FightCountdown::words)
        .field("interval", &FightCountdown::interval)
        .field("lastHold", &FightCountdown::lastHold)
        .field("punch", &FightCountdown::punch)
        .field("tickSound", &FightCountdown::tickSound)
        .field("fightSound", &FightCountdown::fightSound);
}

void FightCountdown::Start() {
    // A scene that starts its fight at once (a lesson, which opens on its own hints) has no count.
    if (MainConfig* match = MainConfig::find(world()); match && match->startFight) {
        gameObject().SetActive(false);
        world().Destroy(this);
        return;
    }
    baseScale_ = gameObject().localScale().x;
    show(0);
}

void FightCountdown::show(size_t index) {
    // Without words (from the start, or emptied on the way) there is still the last one.
    if (words.empty()) words.push_back("FIGHT!");
    index = std::min(index, words.size() - 1);
    shown_ = index;
    setText(&gameObject(), localText(world(), words[index]));
    bool last = index + 1 == words.size();
    const SoundRef& sound = last ? fightSound : tickSound;
    if (auto* audio = gameObject().GetComponent<AudioSource>(); audio && sound) audio->PlayOneShot(sound);
    if (!last) return;
    if (MainConfig* match = MainConfig::find(world())) match->startFight = true;
    else spdlog::warn("FightCountdown: no match controller \"_MainConfig\" to start");
}

void FightCountdown::Update() {
    if (words.empty()) show(0);
    timer_ += world().time().deltaTime;
    size_t due = std::min(static_cast<size_t>(timer_ / std::max(interval, 0.01f)), words.size() - 1);
    if (due != shown_) show(due);
    // Each word lands large and settles to its own size within its first third.
    float age = timer_ - static_cast<float>(shown_) * interval;
    float pop = 1 + punch * std::max(0.f, 1 - age / std::max(interval / 3, 0.01f));
    gameObject().setLocalScale(glm::vec3(baseScale_ * pop, baseScale_ * pop, 1));
    if (shown_ + 1 == words.size() && age >= lastHold) {
        gameObject().setLocalScale(glm::vec3(baseScale_, baseScale_, 1));
        gameObject().SetActive(false);
        world().Destroy(this);
    }
}

}  // namespace tb

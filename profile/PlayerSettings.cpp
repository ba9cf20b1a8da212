/*
 * Translates between the raw values in the profile and settings the game can use. Reading repairs
 * in memory whatever is out of range and warns about it, while the setters clamp or replace a
 * value before storing it. apply then hands a finished set of settings to the audio and language
 * systems.
 */
#include "profile/PlayerSettings.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/platform/Language.h"
#include "engine/prefs/PrefStore.h"
#include "profile/Profile.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>
#include <set>

namespace tb {

namespace {

// One warning per key and value per run: the settings are read at every start of a scene.
void warnOnce(std::string_view key, const std::string& value, std::string_view consequence) {
    // The set and its lock are shared by all callers for the whole run. The value is part of the
    // entry, so a second bad value under the same key is still reported.
    static std::mutex mutex;
    static std::set<std::string> warned;
    std::lock_guard lock(mutex);
    if (warned.insert(std::string(key) + "=" + value).second)
        spdlog::warn("Profile: the setting \"{}\" holds {}; {}", key, value, consequence);
}

int volume(const Profile& profile, IntKey key) {
    // The type is checked before the number is read, because a missing key or a text would read as
    // 0 and mute the sound.
    switch (profile.store().typeOf(key.name)) {
    case PrefStore::Type::Missing: return PlayerSettings::kFullVolume;  // never set: full
    case PrefStore::Type::Text:
        warnOnce(key.name, "the text \"" + profile.store().getString(key.name) + "\"", "full volume is used");
        return PlayerSettings::kFullVolume;
    case PrefStore::Type::Int: break;
    }
    const int stored = profile.get(key);
    const int kept = std::clamp(stored, 0, PlayerSettings::kFullVolume);
    if (kept != stored) warnOnce(key.name, std::to_string(stored), "it is read as " + std::to_string(kept));
    return kept;
}

}  // namespace

PlayerSettings PlayerSettings::read(const Profile& profile) {
    PlayerSettings s;
    s.musicVolume = volume(profile, key::musicVolume);
    s.soundVolume = volume(profile, key::soundVolume);
    const std::string& language = profile.get(key::language);
    // An empty language is a normal choice, so it passes without a warning.
    if (language == "English" || language == "Russian" || language.empty()) s.language = language;
    else warnOnce(key::language.name, "\"" + language + "\"", "the system's language is used");
    const int off = profile.get(key::remindersOff);
    if (off != 0 && off != 1) warnOnce(key::remindersOff.name, std::to_string(off), "reminders stay on");
    // The stored flag is inverted: a missing key reads 0, which leaves reminders on in a new
    // profile.
    s.reminders = off != 1;
    return s;
}

void PlayerSettings::setMusicVolume(Profile& profile, int percent) {
    profile.set(key::musicVolume, std::clamp(percent, 0, kFullVolume));
}

void PlayerSettings::setSoundVolume(Profile& profile, int percent) {
    profile.set(key::soundVolume, std::clamp(percent, 0, kFullVolume));
}

void PlayerSettings::setLanguage(Profile& profile, std::string_view language) {
    // Any other name is stored as an empty text, the same as choosing the system's language.
    profile.set(key::language, language == "English" || language == "Russian" ? language : "");
}

void PlayerSettings::setReminders(Profile& profile, bool on) { profile.set(key::remindersOff, on ? 0 : 1); }

void PlayerSettings::apply(World& world) const {
    // With no audio system the volumes are skipped, but the language is still set. The float cast
    // avoids integer division: 70 gives 0.7, not 0.
    if (AudioSystem* audio = world.audio()) {
        audio->setBusVolume(AudioBus::Music, musicVolume / float(kFullVolume));
        audio->setBusVolume(AudioBus::Effects, soundVolume / float(kFullVolume));
    }
    setLanguageChoice(language);
}

}  // namespace tb

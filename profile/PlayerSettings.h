#pragma once

#include <string>
#include <string_view>

namespace tb {

class Profile;
class World;

// The player's settings as the info screen's panel sets them, stored in the profile: the music's and the
// sound effects' volumes apart, the language, reminders on or off, and the developer mode (its key and
// rule are Profile::developerMode's). Each rule lives here once.
//
// A value edited by hand beyond what the panel writes is read as the nearest one it could have written
// (a volume of 250 as 100, -5 as 0, a text as 100), an unknown language as the system's, and a reminders
// flag other than 0 or 1 as on; each with one warning per run naming the key. Nothing is written back.
struct PlayerSettings {
    static constexpr int kFullVolume = 100;
    static constexpr int kVolumeStep = 10;

    int musicVolume = kFullVolume;  // percent
    int soundVolume = kFullVolume;  // percent, the sound effects'
    std::string language;           // "English" or "Russian"; empty: the system's
    bool reminders = true;

    static PlayerSettings read(const Profile& profile);

    // Stores one setting, kept within what the panel offers.
    static void setMusicVolume(Profile& profile, int percent);
    static void setSoundVolume(Profile& profile, int percent);
    static void setLanguage(Profile& profile, std::string_view language);  // "" for the system's
    static void setReminders(Profile& profile, bool on);

    // Puts them to work in the engine: the audio's music and effects volumes and the player's language
    // (a --lang given for the run still wins). The game does it when it starts and whenever the panel
    // changes one.
    void apply(World& world) const;
};

}  // namespace tb

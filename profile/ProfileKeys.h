#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace tb {

// The name of a profile value and the type it holds: ProfileKey<int> is read and written as an
// integer, ProfileKey<std::string> as a text. Profile (profile/Profile.h) takes only these, so a
// misspelt key is an unknown name at compile time and a text key cannot be read as a number.
//
// Every key the game stores is declared once, below, by the name the game stores it under. A key
// that content names (a daily offer's own day key, a shop slot set on the scene) is made where it
// is read: IntKey{field}.
template <class V> struct ProfileKey {
    std::string_view name;
};
using IntKey = ProfileKey<int>;
using TextKey = ProfileKey<std::string>;

// A key made of a prefix and a number ("f7", "s3"). It owns its text and passes for a plain key
// while it lives: Profile(prefs).get(key::fireLevel("7")).
template <class V> class BuiltKey {
public:
    explicit BuiltKey(std::string text) : text_(std::move(text)) {}
    operator ProfileKey<V>() const { return {text_}; }
    const std::string& name() const { return text_; }

private:
    std::string text_;
};

namespace key {

// Resources: counters of what the player owns; every gain saturates (Profile::add).
inline constexpr IntKey gold{"gold"};
inline constexpr IntKey gem{"gem"};
inline constexpr IntKey fireRune{"fireRune"};
inline constexpr IntKey starRune{"starRune"};
inline constexpr IntKey sunRune{"sunRune"};
inline constexpr IntKey lightningRune{"lightningRune"};
inline constexpr IntKey waterRune{"waterRune"};
inline constexpr IntKey scrollUpgrade{"scrollUpgrade"};
inline constexpr IntKey wood{"wood"};
inline constexpr IntKey iron{"iron"};
inline constexpr IntKey rock{"rock"};
inline constexpr IntKey powder{"powder"};
inline constexpr IntKey lava{"lava"};
inline constexpr IntKey diamond{"diamond"};
// The five runes and the six craft resources, in the order the screens list them.
inline constexpr IntKey runes[] = {fireRune, starRune, sunRune, lightningRune, waterRune};
inline constexpr IntKey craftResources[] = {wood, iron, rock, powder, lava, diamond};

// Progress and modes.
inline constexpr IntKey firstStart{"firstStart"};      // 1 once a fresh profile has been written
inline constexpr TextKey StoryLevel{"StoryLevel"};     // the next story level, a decimal text: read it through Profile::storyLevel
inline constexpr TextKey MultiplayerMode{"MultiplayerMode"};  // the arena mode: read it through Profile::arenaMode
inline constexpr IntKey winCoef{"winCoef"};            // the arena's strength step, 0 to 15

// Statistics.
inline constexpr IntKey wins{"wins"};
inline constexpr IntKey lose{"lose"};
inline constexpr IntKey rank{"rank"};
inline constexpr IntKey SurvDeath{"SurvDeath"};        // the best survival run's kills
inline constexpr IntKey numLvlPlayer{"numLvlPlayer"};  // battles started; nobody reads it

// Character: the level and the eight skills, in the order the character screen rolls them (1 to 8).
inline constexpr IntKey charLevel{"charLevel"};
inline constexpr IntKey maxHp{"maxHp"};
inline constexpr IntKey stunLess{"stunLess"};
inline constexpr IntKey lifeSteal{"lifeSteal"};
inline constexpr IntKey speed{"speed"};
inline constexpr IntKey backDamage{"backDamage"};
inline constexpr IntKey chanceRevive{"chanceRevive"};
inline constexpr IntKey regenHp{"regenHp"};
inline constexpr IntKey critDamage{"critDamage"};
inline constexpr IntKey skills[] = {maxHp, stunLess, lifeSteal, speed, backDamage, chanceRevive, regenHp, critDamage};

// Identity and looks.
inline constexpr TextKey Name{"Name"};
inline constexpr IntKey curSkin{"curSkin"};
// 1 when skin `index` is owned: "s" and the index ("s3").
BuiltKey<int> skinOwned(int index);

// Inventory (see WeaponInventory for the rules).
inline constexpr TextKey items{"items"};        // the owned record numbers, joined by ";"
inline constexpr IntKey lastItem{"lastItem"};   // the highest record number ever handed out
inline constexpr TextKey weapon{"weapon"};      // the equipped record's number
inline constexpr IntKey HaveNewWeap{"HaveNewWeap"};
// The record of number `number`, stored under the number itself ("7").
BuiltKey<std::string> record(std::string_view number);
// The fire level of record `number`: "f" and the number ("f7").
BuiltKey<int> fireLevel(std::string_view number);

// Flags and counters.
inline constexpr IntKey instag{"instag"};
inline constexpr IntKey RateIts{"RateIts"};
inline constexpr IntKey DoWeapRew{"DoWeapRew"};
inline constexpr IntKey noads{"noads"};
inline constexpr IntKey ADSint{"ADSint"};
inline constexpr IntKey gildbonusgo42{"gildbonusgo42"};  // once-only flag of the weapon gift code
inline constexpr IntKey warmcap61{"warmcap61"};          // once-only flag of the resource gift code
// Achievement `number` (1 to 12): 0 locked, 1 reached and waiting, 2 taken ("ach3").
BuiltKey<int> achievement(int number);
// 1 switches on every tester-only feature; read it through Profile::developerMode.
inline constexpr IntKey DevMode{"DevMode"};
// 1 once the first battle's lesson (moving) and the second's (letting go of the weapon and
// picking one up) have ended; a lesson that has ended is not played again.
inline constexpr IntKey lessonMove{"lessonMove"};
inline constexpr IntKey lessonWeapon{"lessonWeapon"};

// The player's settings (the info screen's panel); read them through PlayerSettings (profile/PlayerSettings.h).
inline constexpr IntKey musicVolume{"musicVolume"};    // percent, 0 to 100; missing: 100
inline constexpr IntKey soundVolume{"soundVolume"};    // the sound effects', percent, 0 to 100; missing: 100
inline constexpr TextKey language{"language"};         // "English" or "Russian"; empty: the system's
inline constexpr IntKey remindersOff{"remindersOff"};  // 1: no reminders are scheduled

// Days and times: a day is the day of the month, a time the text "yyMMddHHmmssmm".
inline constexpr IntKey dailyRew5{"dailyRew5"};
inline constexpr IntKey weekDay4{"weekDay4"};
inline constexpr IntKey dayNum2{"dayNum2"};
inline constexpr IntKey weaponChange{"weaponChange"};
inline constexpr TextKey spine{"spine"};           // from when the prize wheel's free spin is allowed
// When the latest once-a-day reward was given: a clock set back before it starts no new day.
inline constexpr TextKey lastRewardTime{"lastRewardTime"};
inline constexpr IntKey Notify{"Notify"};
inline constexpr IntKey Notify2{"Notify2"};
inline constexpr IntKey Notify4{"Notify4"};
inline constexpr IntKey Notify6{"Notify6"};
// The catalogue index offered in shop slot `slot` (1 to 4): "weaponShop" and the slot.
BuiltKey<int> shopSlot(int slot);

// Written by the platform, never by the game.
inline constexpr IntKey isReferrerUrlGoogle{"isReferrerUrlGoogle"};

}  // namespace key

}  // namespace tb

// The player's settings as the profile holds them, also after a hand edit: each reads as the nearest
// value the panel could have written, and nothing is written back.

#include "profile/PlayerSettings.h"

#include "engine/prefs/PrefStore.h"
#include "profile/Profile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tb {
namespace {

// Each row edits an empty store, reads it once through a Profile and compares the four fields.
// Rows that leave a key out also pin that field's default: full volume and reminders on.
TEST(PlayerSettings, HandEditedValuesReadAsTheNearestOneThePanelWrites) {
    struct Case {
        const char* what;
        std::function<void(PrefStore&)> edit;
        int music, sound;
        const char* language;
        bool reminders;
    };
    // The four values after the edit are music, sound, language and reminders, in the order of the
    // fields above.
    const Case cases[] = {
        {"a fresh profile", [](PrefStore&) {}, 100, 100, "", true},
        {"as the panel leaves them",
         [](PrefStore& p) {
             p.setInt("musicVolume", 30);
             p.setInt("soundVolume", 0);
             p.setString("language", "Russian");
             p.setInt("remindersOff", 1);
         },
         30, 0, "Russian", false},
        {"beyond full and below silence",
         [](PrefStore& p) {
             // Numbers out of range are clamped to the nearer end, not replaced by the default:
             // 250 reads as 100 and -5 as 0.
             p.setInt("musicVolume", 250);
             p.setInt("soundVolume", -5);
         },
         100, 0, "", true},
        {"texts where numbers belong",
         [](PrefStore& p) {
             // A text under a number's key counts as no number at all, so both volumes fall back
             // to 100, even for the word "loud".
             p.setString("musicVolume", "loud");
             p.setString("soundVolume", "");
             p.setString("remindersOff", "yes");
         },
         100, 100, "", true},
        {"an odd step and the extremes of 32 bits",
         [](PrefStore& p) {
             // 35 lies inside 0 to 100 and is kept without rounding. INT32_MIN clamps to 0, and
             // INT32_MAX leaves reminders on because only 1 switches them off here.
             p.setInt("musicVolume", 35);
             p.setInt("soundVolume", INT32_MIN);
             p.setInt("remindersOff", INT32_MAX);
         },
         35, 0, "", true},
        {"a language the game does not carry", [](PrefStore& p) { p.setString("language", "Klingon"); }, 100, 100, "",
         true},
        {"a language in the wrong case", [](PrefStore& p) { p.setString("language", "russian"); }, 100, 100, "",
         true},
        {"a language as an integer", [](PrefStore& p) { p.setInt("language", 2); }, 100, 100, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto store = PrefStore::inMemory();
        c.edit(*store);
        // Taken after the edit, so the later comparison shows keys added or removed by the read
        // itself. It compares key names, not their values.
        const std::vector<std::string> before = store->keys();
        const PlayerSettings s = PlayerSettings::read(Profile(*store));
        EXPECT_EQ(s.musicVolume, c.music);
        EXPECT_EQ(s.soundVolume, c.sound);
        EXPECT_EQ(s.language, c.language);
        EXPECT_EQ(s.reminders, c.reminders);
        EXPECT_EQ(store->keys(), before) << "reading writes nothing";
    }
}

TEST(PlayerSettings, TheSettersKeepToWhatThePanelOffers) {
    auto store = PrefStore::inMemory();
    Profile profile(*store);
    const struct {
        int asked;
        int stored;
    } volumes[] = {{40, 40}, {-10, 0}, {110, 100}, {INT32_MAX, 100}};
    // The rows share one store, so a setter that ignored bad input would show: -10 has to turn the
    // stored 40 into 0, and 110 has to turn that 0 into 100.
    for (const auto& v : volumes) {
        PlayerSettings::setMusicVolume(profile, v.asked);
        PlayerSettings::setSoundVolume(profile, v.asked);
        EXPECT_EQ(store->getInt("musicVolume"), v.stored) << v.asked;
        EXPECT_EQ(store->getInt("soundVolume"), v.stored) << v.asked;
    }
    const struct {
        const char* asked;
        const char* stored;
    } languages[] = {{"English", "English"}, {"Russian", "Russian"}, {"", ""}, {"German", ""}};
    for (const auto& l : languages) {
        PlayerSettings::setLanguage(profile, l.asked);
        EXPECT_EQ(store->getString("language"), l.stored) << l.asked;
    }
    // The flag is stored the other way round: reminders off writes 1, and on writes 0 instead of
    // removing the key.
    PlayerSettings::setReminders(profile, false);
    EXPECT_EQ(store->getInt("remindersOff"), 1);
    PlayerSettings::setReminders(profile, true);
    EXPECT_EQ(store->getInt("remindersOff"), 0);
}

}  // namespace
}  // namespace tb

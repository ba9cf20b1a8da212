// The settings on the shipped info screen, pressed as a player presses them: each control changes the
// profile and what is heard or shown at once.

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/notify/LocalNotifications.h"
#include "engine/platform/Language.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "tests/support/GameRuntime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tb {
namespace {

struct InfoScreen : test::ProtocolSession {
    World& world() { return rt->world(); }
    // A text on the info screen: "t_title", "settingsPanel/b_reminders/label".
    std::string text(const std::string& path) {
        // The path is looked up below infoScreen rather than in the whole world, so an object of
        // the same name elsewhere isn't picked up.
        Object* screen = world().FindAny("infoScreen");
        Object* o = screen ? screen->findChild(path) : nullptr;
        // A missing screen, object or TextMesh all give "(none)", so a check fails with a readable
        // mismatch instead of following a null pointer.
        return o && o->GetComponent<TextMesh>() ? o->GetComponent<TextMesh>()->text : "(none)";
    }
    float menuX() { return world().FindAny("Menu")->position().x; }
};

// The steps run in order on one session and build on each other: music stays at 80 from the first
// step to the last, and later checks count on it.
TEST(SettingsPanel, EveryControlChangesWhatItSaysAtOnce) {
    InfoScreen s;
    // Set before the menu is loaded, so the first labels are expected in English whatever the
    // machine's own language.
    s.ok({{"cmd", "pref"}, {"key", "language"}, {"text", "English"}});
    s.ok({{"cmd", "load"}, {"scene", "MainMenu"}});
    s.ok({{"cmd", "step"}, {"frames", 2}});
    s.tap("DailyReward/b_destroyParent2");  // a new day's payout comes first
    s.tap("b_info");
    // With the menu anywhere else the controls below would not be in front of the player, so the
    // test stops here.
    ASSERT_EQ(s.menuX(), 300);
    PrefStore& prefs = s.world().prefs();
    // The tap that opened the screen landed where "SYSTEM" now stands; it was not taken for a second one.
    EXPECT_EQ(prefs.getString("language"), "English");
    AudioSystem& audio = s.rt->audio();
    // The last step expects a title in the machine's language, which differs between machines, so
    // the expected one is chosen from this.
    const bool systemIsRussian = systemLanguage() == "Russian";
    struct Step {
        std::vector<const char*> taps;
        std::function<void(InfoScreen&)> check;
    };
    // The checks capture prefs and audio by reference and use them even after a language change
    // has rebuilt the screen; the session is passed in as s.
    const Step steps[] = {
        {{"b_musicDown", "b_musicDown"},
         [&](InfoScreen& s) {
             // Each tap takes off 10, so two taps from 100 give 80, heard as a bus volume of 80 /
             // 100 = 0.8.
             EXPECT_EQ(prefs.getInt("musicVolume"), 80);
             EXPECT_FLOAT_EQ(audio.busVolume(AudioBus::Music), 0.8f);
             EXPECT_FLOAT_EQ(audio.busVolume(AudioBus::Effects), 1);
             EXPECT_EQ(s.text("settingsPanel/musicBar/musicValue"), "80%");
         }},
        {{"b_soundUp"}, [&](InfoScreen& s) { EXPECT_EQ(s.text("settingsPanel/soundBar/soundValue"), "100%") << "full is as far as it goes"; }},
        {{"b_soundDown"},
         [&](InfoScreen& s) {
             // This also proves the cap of the step before: had that tap stored 110, one tap down
             // would give 100 rather than 90.
             EXPECT_EQ(prefs.getInt("soundVolume"), 90);
             EXPECT_FLOAT_EQ(audio.busVolume(AudioBus::Effects), 0.9f);
             EXPECT_FLOAT_EQ(audio.busVolume(AudioBus::Music), 0.8f);
             EXPECT_EQ(s.text("settingsPanel/soundBar/soundValue"), "90%");
         }},
        {{"b_sound"},
         [&](InfoScreen&) {
             // Muting works on the master volume, apart from the two buses, which is why the music
             // bus still reads 0.8.
             EXPECT_EQ(audio.masterVolume(), 0) << "the menu's button still mutes everything";
             EXPECT_FLOAT_EQ(audio.busVolume(AudioBus::Music), 0.8f) << "and keeps the player's volumes";
         }},
        {{"b_reminders"},
         [&](InfoScreen& s) {
             EXPECT_EQ(prefs.getInt("remindersOff"), 1);
             EXPECT_TRUE(s.rt->notifications().list().empty()) << "off cancels every pending reminder";
             // The stored id is cleared along with the pending reminder, so the key doesn't go on
             // naming one that was cancelled.
             EXPECT_EQ(prefs.getInt("Notify"), 0);
             EXPECT_EQ(s.text("settingsPanel/b_reminders/label"), "OFF");
         }},
        {{"b_reminders"},
         [&](InfoScreen& s) {
             // Switching back on schedules all four again at once, without a new load of the menu.
             EXPECT_EQ(s.rt->notifications().list().size(), 4u);
             EXPECT_EQ(s.text("settingsPanel/b_reminders/label"), "ON");
         }},
        {{"b_devMode"}, [&](InfoScreen&) { EXPECT_EQ(prefs.getInt("DevMode"), 0) << "hidden: a tap there finds nothing"; }},
        {{"b_version", "b_version", "b_version", "b_version", "b_version", "b_version"},
         [&](InfoScreen& s) { EXPECT_FALSE(s.world().FindAny("developerRow")->activeSelf()) << "six taps are not seven"; }},
        {{"b_version", "b_devMode"},
         [&](InfoScreen& s) {
             // The taps on b_version add up across steps: six before and one here make seven,
             // which brings up the row, and only then does b_devMode answer a tap.
             EXPECT_EQ(prefs.getInt("DevMode"), 1);
             EXPECT_TRUE(s.world().FindAny("b_additem")->activeSelf()) << "the tester's buttons show at once";
             EXPECT_EQ(s.text("settingsPanel/developerRow/b_devMode/label"), "ON");
         }},
        {{"b_langRussian"},
         [&](InfoScreen& s) {
             EXPECT_EQ(prefs.getString("language"), "Russian");
             EXPECT_EQ(s.menuX(), 300) << "the menu comes back on this screen";
             EXPECT_EQ(s.text("t_title"), "НАСТРОЙКИ");
             EXPECT_EQ(s.text("settingsPanel/b_reminders/label"), "ВКЛ");
             EXPECT_EQ(s.text("settingsPanel/musicBar/musicValue"), "80%") << "the rebuilt screen shows the stored settings";
         }},
        {{"b_langEnglish"}, [&](InfoScreen& s) { EXPECT_EQ(s.text("t_title"), "SETTINGS"); }},
        {{"b_langSystem"},
         [&](InfoScreen& s) {
             EXPECT_EQ(prefs.getString("language"), "");
             EXPECT_EQ(s.text("t_title"), systemIsRussian ? "НАСТРОЙКИ" : "SETTINGS");
         }},
    };
    for (const Step& step : steps) {
        // A failure is labelled with the step's last tap, so every step needs at least one; the
        // two b_reminders steps share a label and are told apart by their expectations.
        SCOPED_TRACE(step.taps.back());
        for (const char* t : step.taps) s.tap(t);
        step.check(s);
    }
}

}  // namespace
}  // namespace tb

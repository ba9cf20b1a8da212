// The four reminders: scheduled at every start of their scene from that moment, never more than one of
// each pending, in the player's language, and none at all while the player has switched them off.

#include "retention/NotyManager.h"

#include "engine/core/World.h"
#include "engine/notify/LocalNotifications.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"
#include "engine/prefs/PrefStore.h"
#include "tests/support/ScopedLanguage.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace tb {
namespace {

const DateTime kNow{2026, 12, 22, 10, 0, 0, 0};

// A scene holding only "Notifications", over a profile and a notification service in memory; the
// content carries the game's own text table and a codes file whose gift code is "mycode1".
class Reminders {
public:
    Reminders() : prefs_(PrefStore::inMemory()), service_(prefs_->notifications()), random_(1) {
        std::ifstream texts(std::string(TB_SOURCE_CONTENT_DIR) + "/settings/texts.json");
        std::stringstream all;
        all << texts.rdbuf();
        tw_.write("settings/texts.json", all.str());
        tw_.write("settings/codes.json",
                  R"({"codes": {"rankJump": "a1", "weaponGift": "mycode1", "resourceGift": "a3", "maxResources": "a4",
                     "videoRecording": "a5"}, "videoScene": "S"})");
        tw_.write("scenes/S.json", R"({"scene": "S", "objects": [{"name": "Notifications", "components": [{"type": "NotyManager"}]}]})");
        clock_.setFixed(kNow);
    }
    // Loads the scene and runs its first frame, at `hoursLater` after kNow.
    NotyManager& start(double hoursLater) {
        clock_.setFixed(Clock::addHours(kNow, hoursLater));
        World& w = tw_.startScene("S", prefs_.get(), &random_);
        w.services().clock = &clock_;
        w.services().notifications = &service_;
        tw_.frames(1);
        return *w.FindAny("Notifications")->GetComponent<NotyManager>();
    }
    PrefStore& prefs() { return *prefs_; }
    LocalNotifications& service() { return service_; }
    // Pending reminders by title: hours from kNow to their time.
    std::map<std::string, double> pending() {
        std::map<std::string, double> out;
        for (const auto& e : service_.list()) {
            const DateTime& t = e.notification.fireAt;
            double hours = 0;
            while (Clock::addHours(kNow, hours) < t) hours += 1;
            out[e.notification.title] = hours;
        }
        return out;
    }

private:
    test::TestWorld tw_;
    std::unique_ptr<PrefStore> prefs_;
    LocalNotifications service_;
    Random random_;
    Clock clock_;
};

TEST(NotyManager, EveryStartRestartsTheFourFromNow) {
    Reminders r;
    const struct {
        double hoursLater;
        int menuCalls;  // the menu's own Notify and Notify4 on its start, on top of the scene's
    } starts[] = {{0, 0}, {1, 1}, {1, 3}, {30, 0}};
    for (const auto& s : starts) {
        SCOPED_TRACE(s.hoursLater);
        NotyManager& noty = r.start(s.hoursLater);
        for (int i = 0; i < s.menuCalls; ++i) {
            noty.Notify();
            noty.Notify4();
        }
        const double h = s.hoursLater;
        EXPECT_EQ(r.pending(), (std::map<std::string, double>{{"FREE CHEST!", h + 24},
                                                                {"FREE EPIC WEAPON!", h + 100},
                                                                {"Someone crafted epic weapon!", h + 48},
                                                                {"YOU ARE CALLED TO FIGHT!", h + 140}}));
        // Each key holds the id of its own pending reminder.
        std::map<std::string, std::string> byKey;
        for (const auto& e : r.service().list())
            for (const char* key : {"Notify", "Notify4", "Notify2", "Notify6"})
                if (r.prefs().getInt(key) == e.id) byKey[key] = e.notification.title;
        EXPECT_EQ(byKey, (std::map<std::string, std::string>{{"Notify", "FREE CHEST!"},
                                                               {"Notify4", "FREE EPIC WEAPON!"},
                                                               {"Notify2", "Someone crafted epic weapon!"},
                                                               {"Notify6", "YOU ARE CALLED TO FIGHT!"}}));
        for (const auto& e : r.service().list()) {
            EXPECT_EQ(e.channel, "channel_id");
            EXPECT_EQ(e.notification.largeIcon, e.notification.title == "Someone crafted epic weapon!" ? "icon_2"
                                                : e.notification.title == "YOU ARE CALLED TO FIGHT!"   ? "icon_3"
                                                                                                        : "icon_1");
        }
    }
    const NotificationChannel channel = r.service().channel("channel_id");
    EXPECT_EQ(channel.name, "Default Channel");
    EXPECT_EQ(channel.description, "Generic notifications");
    EXPECT_EQ(channel.importance, 4);
}

// Keys edited by hand, or the player's switch: each key ends on a reminder of its own, or on 0. A
// reminder whose id a hand edit took from its key is no longer the game's to cancel: it stays scheduled
// (the first start's ids are 1 to 4, in the order Notify, Notify4, Notify2, Notify6).
TEST(NotyManager, HandEditedIdsAndTheSwitchLeaveOneOfEachOrNone) {
    const struct {
        const char* what;
        std::map<std::string, int> keys;  // written after a first start
        int remindersOff;
        size_t pending;
    } cases[] = {
        {"ids of nothing", {{"Notify", -5}, {"Notify4", 999999}, {"Notify2", 2147483647}}, 0, 4 + 3},
        {"two keys naming one reminder", {{"Notify", 2}, {"Notify4", 2}}, 0, 4 + 1},
        {"switched off", {}, 1, 0},
        {"a switch edited to 7 reads on", {}, 7, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reminders r;
        r.start(0);
        for (const auto& [key, value] : c.keys) r.prefs().setInt(key, value);
        r.prefs().setInt("remindersOff", c.remindersOff);
        r.start(2);
        EXPECT_EQ(r.service().list().size(), c.pending);
        std::set<int> live;
        for (const auto& e : r.service().list()) live.insert(e.id);
        std::set<int> keyed;
        for (const char* key : {"Notify", "Notify4", "Notify2", "Notify6"}) {
            const int id = r.prefs().getInt(key);
            if (c.remindersOff == 1) EXPECT_EQ(id, 0) << key;
            else EXPECT_TRUE(live.count(id) && keyed.insert(id).second) << key << " holds " << id;
        }
    }
}

TEST(NotyManager, TextsAreInThePlayersLanguageWithTheContentsGiftCode) {
    const struct {
        const char* language;
        std::vector<std::string> texts;  // Titles, Descript, Titles2, ... Descript6
    } cases[] = {
        {"English",
         {"FREE CHEST!", "The reward is waiting for you. Take quick!", "FREE EPIC WEAPON!",
          "Take it quick! Use promo code: mycode1", "Someone crafted epic weapon!",
          "Hurry, challenge this impudent man!", "YOU ARE CALLED TO FIGHT!",
          "Punish this loser! He thinks he is stronger than you!"}},
        {"Russian",
         {"БЕСПЛАТНЫЙ СУНДУК!", "Награда ждет тебя. Забирай скорей!", "БЕСПЛАТНОЕ СУПЕР ОРУЖИЕ!",
          "Забери скорей! Используй промо-код: mycode1", "Кто-то скрафтил эпик оружие!",
          "Скорей, брось вызов этому наглецу!", "ТЕБЕ БРОСИЛИ ВЫЗОВ!", "Накажи этого неудачника! Он не на того напал!"}},
        {"Ukrainian",
         {"FREE CHEST!", "The reward is waiting for you. Take quick!", "FREE EPIC WEAPON!",
          "Take it quick! Use promo code: mycode1", "Someone crafted epic weapon!",
          "Hurry, challenge this impudent man!", "YOU ARE CALLED TO FIGHT!",
          "Punish this loser! He thinks he is stronger than you!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        test::ScopedLanguage language(c.language);
        Reminders r;
        NotyManager& n = r.start(0);
        EXPECT_EQ((std::vector<std::string>{n.Titles(), n.Descript(), n.Titles2(), n.Descript2(), n.Titles3(),
                                            n.Descript3(), n.Titles6(), n.Descript6()}),
                  c.texts);
        // What is scheduled is what the player would read now.
        for (const auto& e : r.service().list())
            if (e.notification.title == c.texts[2]) EXPECT_EQ(e.notification.text, c.texts[3]);
    }
}

}  // namespace
}  // namespace tb

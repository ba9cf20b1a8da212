// The desktop's local notification service: what is scheduled lives in the profile's file, survives the
// process, and is posted once when its time has come; rows edited by hand into nonsense are left out.

#include "engine/notify/DesktopNotificationPoster.h"
#include "engine/notify/LocalNotifications.h"
#include "engine/prefs/PrefStore.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace tb {
namespace {

DateTime at(int day, int hour, int minute = 0) { return {2026, 12, day, hour, minute, 0, 0}; }

// The text follows from the title: "SECOND" carries "SECOND text", which the reload test looks
// for.
Notification reminder(const std::string& title, DateTime when, const std::string& icon = "icon_1") {
    return {title, title + " text", when, icon, ""};
}

// Shows nothing: writes down what it was given, or refuses everything.
class FakePoster : public NotificationPoster {
public:
    bool refuse = false;
    std::vector<PostedNotification> posted;
    // A refusal records nothing and fills in the error, which the delivery is expected to pass on
    // in its report. Accepted notifications are kept in the order they came, so the tests can
    // check the order of delivery as well.
    bool post(const PostedNotification& n, std::string& error) override {
        if (refuse) {
            error = "no desktop here";
            return false;
        }
        posted.push_back(n);
        return true;
    }
};

// Keeps the order of list(). With pendingOnly, those already delivered are dropped.
std::vector<std::string> titles(const LocalNotifications& service, bool pendingOnly = false) {
    std::vector<std::string> out;
    for (const auto& e : service.list())
        if (!pendingOnly || !e.delivered) out.push_back(e.notification.title);
    return out;
}

// Writes through a connection of its own, past PrefStore, so rows get in that the service would
// not write itself. The message from sqlite3_exec belongs to the caller and is freed with
// sqlite3_free, which accepts null when there was no error.
void rawSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Two stores opened one after the other on the same file stand for two runs of the game. The inner
// scope closes the first, so whatever the second finds must have come from the file.
TEST(LocalNotifications, OutliveTheProcessInTheProfileFile) {
    test::TempDir dir;
    const std::string path = dir.file("profile.db");
    int kept = 0, cancelled = 0;
    {
        auto store = PrefStore::open(path);
        // The service works on the store's notifications, so it is declared after the store and
        // destroyed before it.
        LocalNotifications service(store->notifications());
        service.registerChannel({"channel_id", "Default Channel", "Generic notifications", 4});
        cancelled = service.schedule(reminder("FIRST", at(23, 10)), "channel_id");
        kept = service.schedule(reminder("SECOND", at(24, 10), "icon_2"), "channel_id");
        // Ids are positive and grow with each call. The check at the end of the test leans on the
        // same rule after a reopening.
        ASSERT_GT(cancelled, 0);
        ASSERT_GT(kept, cancelled);
        // Cancelled before the store closes, so the cancellation has to reach the file too: only
        // SECOND may come back.
        service.cancel(cancelled);
        service.cancel(9999);  // unknown: ignored
    }
    auto store = PrefStore::open(path);
    LocalNotifications service(store->notifications());
    const auto list = service.list();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, kept);
    EXPECT_EQ(list[0].channel, "channel_id");
    EXPECT_EQ(list[0].notification.title, "SECOND");
    EXPECT_EQ(list[0].notification.text, "SECOND text");
    EXPECT_EQ(list[0].notification.fireAt, at(24, 10));
    EXPECT_EQ(list[0].notification.largeIcon, "icon_2");
    EXPECT_FALSE(list[0].delivered);
    const NotificationChannel channel = service.channel("channel_id");
    EXPECT_EQ(channel.name, "Default Channel");
    EXPECT_EQ(channel.description, "Generic notifications");
    EXPECT_EQ(channel.importance, 4);
    // A new id never names a notification that is still kept.
    EXPECT_GT(service.schedule(reminder("THIRD", at(25, 10)), "channel_id"), kept);
    service.cancelAll();
    EXPECT_TRUE(service.list().empty());
}

// The clock moves on; each run of the delivery posts what has come due since, once.
TEST(LocalNotifications, DeliverDuePostsEachOnceWhenItsTimeHasCome) {
    // One start of the delivery: the time it is told, whether the desktop refuses, the titles it
    // must post in order, and how many are still pending afterwards.
    struct Run {
        DateTime now;
        bool refuse;
        std::vector<std::string> posted;
        int waiting;
    };
    // All runs share one file, so their order is part of the test. A is gone after the second run,
    // the refused run leaves the count at 2, and the run after it, at the same time of day, posts
    // both.
    const Run runs[] = {
        {at(23, 9, 59), false, {}, 3},                 // nothing due yet
        {at(23, 10), false, {"A"}, 2},                 // due at the very minute
        {at(23, 11), false, {}, 2},                    // A is not posted twice
        {at(26, 0), true, {}, 2},                      // no desktop: B and C stay pending
        {at(26, 0), false, {"B", "C"}, 0},             // soonest first
        {at(30, 0), false, {}, 0},
    };
    test::TempDir dir;
    const std::string path = dir.file("profile.db");
    {
        auto store = PrefStore::open(path);
        LocalNotifications service(store->notifications());
        service.registerChannel({"channel_id", "Default Channel", "", 4});
        // Scheduled as C, A, B, so their ids do not follow their times. Expecting B before C then
        // proves that delivery sorts by time and not by id.
        service.schedule(reminder("C", at(25, 10)), "channel_id");
        service.schedule(reminder("A", at(23, 10)), "channel_id");
        // A channel nobody registered: the notification must still be posted, with importance 3
        // instead of the 4 of the registered channel.
        service.schedule(reminder("B", at(24, 10)), "unregistered");
    }
    for (const Run& run : runs) {
        // Every run is a process of its own, as a timer starts it.
        auto store = PrefStore::open(path);
        LocalNotifications service(store->notifications());
        // A new poster for each run, so its list holds only what this run posted and a repeat from
        // an earlier run would show.
        FakePoster poster;
        poster.refuse = run.refuse;
        const auto report = service.deliverDue(run.now, poster);
        std::vector<std::string> posted;
        for (const auto& p : poster.posted) posted.push_back(p.title);
        EXPECT_EQ(posted, run.posted) << Clock::format(run.now, "dd HH:mm");
        EXPECT_EQ(report.waiting, run.waiting) << Clock::format(run.now, "dd HH:mm");
        EXPECT_EQ(report.failed, run.refuse);
        // The poster's own words must turn up in the report, possibly with other text around them.
        if (run.refuse) EXPECT_NE(report.error.find("no desktop here"), std::string::npos) << report.error;
        for (const auto& p : poster.posted) EXPECT_EQ(p.importance, p.title == "B" ? 3 : 4) << p.title;
    }
    auto store = PrefStore::open(path);
    LocalNotifications service(store->notifications());
    // Pending ones are gone, yet all three rows are still listed: delivery marks a row and does
    // not delete it.
    EXPECT_TRUE(titles(service, true).empty());
    EXPECT_EQ(titles(service).size(), 3u) << "delivered ones stay listed until cancelled";
}

// Rows a player or another tool wrote into the file: the readable ones stay, the rest are left out.
TEST(LocalNotifications, RowsEditedIntoNonsenseAreLeftOut) {
    test::TempDir dir;
    const std::string path = dir.file("profile.db");
    // Closed again at once, so the raw connection below works on a file that has its tables and no
    // other user.
    PrefStore::open(path).reset();  // makes the tables
    // 8589934592 is 2 to the power 33, too large for a 32-bit int; cut down to 32 bits it would
    // turn into 0. The date of 30 February has the right form but names no day. Row 7 is odd yet
    // readable: its text is a number, its icon a blob, and its channel's importance a word.
    rawSql(path,
           "INSERT INTO notification_channels VALUES('channel_id', 'Default Channel', '', 'high');"
           "INSERT INTO notification_channels VALUES('quiet', 'Quiet', '', 2);"
           "INSERT INTO notifications VALUES(-3, 'quiet', 'NEGATIVE ID', '', '', '', '2026-12-23T10:00:00', '');"
           "INSERT INTO notifications VALUES(0, 'quiet', 'ZERO ID', '', '', '', '2026-12-23T10:00:00', '');"
           "INSERT INTO notifications VALUES(8589934592, 'quiet', 'HUGE ID', '', '', '', '2026-12-23T10:00:00', '');"
           "INSERT INTO notifications VALUES(4, 'quiet', 'NO TIME', '', '', '', 'tomorrow', '');"
           "INSERT INTO notifications VALUES(5, 'quiet', 'NO SUCH DAY', '', '', '', '2026-02-30T10:00:00', '');"
           "INSERT INTO notifications VALUES(6, 'quiet', 'GOOD', 'text', 'icon_3', '', '2026-12-23T10:00:00', '');"
           "INSERT INTO notifications VALUES(7, 'channel_id', 'ODD CHANNEL', 1234, x'41', '', "
           "'2026-12-23T11:00:00', '');");
    auto store = PrefStore::open(path);
    // Bad rows must not make the store give up on the file; it still has to be working on disk.
    ASSERT_TRUE(store->persistent());
    LocalNotifications service(store->notifications());
    EXPECT_EQ(titles(service), (std::vector<std::string>{"GOOD", "ODD CHANNEL"}));
    EXPECT_EQ(service.channel("channel_id").importance, 3) << "an importance that is no number reads as unset";
    FakePoster poster;
    // By the 31st every readable time has passed, so a count of 2 shows that the rows left out of
    // the list are not delivered either.
    const auto report = service.deliverDue(at(31, 0), poster);
    EXPECT_EQ(report.delivered, 2);
    ASSERT_EQ(poster.posted.size(), 2u);
    EXPECT_EQ(poster.posted[0].importance, 2);
    // The integer 1234 is read as its digits, and the blob's single byte 0x41 as the letter A.
    EXPECT_EQ(poster.posted[1].text, "1234");
    EXPECT_EQ(poster.posted[1].largeIcon, "A");
    // A new notification takes an id beside them, none of theirs.
    const int id = service.schedule(reminder("NEW", at(31, 10)), "quiet");
    // The next id follows 7, the largest readable one. The row with the huge id does not push the
    // count out of the range of an int.
    EXPECT_EQ(id, 8);
}

// The title and text here look like options on purpose. The "--" before them ends the options, so
// notify-send takes both as plain words, and only the resolved icon path appears as a real --icon.
TEST(DesktopNotificationPoster, RunsTheProgramWithTheTextsAsArguments) {
    const PostedNotification n{"-rf FREE CHEST!", "--icon=/etc/passwd", "icon_1", 4};
    // The resolver turns an icon's name into a path and gives an empty string for names it does
    // not know.
    DesktopNotificationPoster poster("Tetherblade", [](std::string_view name) {
        return name == "icon_1" ? std::string("/icons/icon_1.png") : std::string();
    });
    EXPECT_EQ(poster.arguments(n),
              (std::vector<std::string>{"notify-send", "--app-name=Tetherblade", "--urgency=normal",
                                        "--icon=/icons/icon_1.png", "--", "-rf FREE CHEST!", "--icon=/etc/passwd"}));

    struct Case {
        const char* program;
        bool shown;
        const char* error;
    };
    const Case cases[] = {
        {"true", true, ""},
        {"false", false, "failed with status 1"},
        {"tetherblade-no-such-program", false, "is not installed"},
    };
    for (const Case& c : cases) {
        // The third argument replaces notify-send. The standard programs true and false ignore
        // their arguments and exit with 0 and 1, so both outcomes are tested without a desktop.
        // There is no icon resolver here although the notification names an icon, so posting has
        // to manage without one.
        DesktopNotificationPoster runner("Tetherblade", nullptr, c.program);
        std::string error;
        EXPECT_EQ(runner.post(n, error), c.shown) << c.program;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.program << ": " << error;
    }
}

}  // namespace
}  // namespace tb

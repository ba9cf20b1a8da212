// A player's reminders from the menu to the desktop, and the settings that go with them, across runs
// of the real executable: the game schedules, `notifications` lists, `--deliver-due` posts through the
// desktop's program (here a script that writes down its arguments) and marks what it showed.

#include "tests/support/RunGame.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using tb::test::RunResult;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(RemindersCommand, FromTheMenuToTheDesktopAndSettingsAcrossRuns) {
    tb::test::TempDir dir;
    const std::string profile = dir.file("profile.db");
    const std::string posted = dir.file("posted.txt");
    dir.write("show.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + posted + "'\necho ---- >> '" + posted + "'\n");
    dir.write("refuse.sh", "#!/bin/sh\nexit 1\n");
    for (const char* script : {"show.sh", "refuse.sh"}) ::chmod(dir.file(script).c_str(), 0755);
    const std::string at = "--profile " + profile + " --clock ";
    auto game = [&](const std::string& clock, const std::string& commands) {
        dir.write("commands.txt", commands + "{\"cmd\":\"quit\"}\n");
        return tb::test::runGame(at + clock + " --headless --control --scene MainMenu < " + dir.file("commands.txt"), false);
    };
    auto reminders = [&](const std::string& clock, const std::string& how = "", bool log = false) {
        return tb::test::runGame(at + clock + " notifications " + how, log);
    };

    RunResult r = reminders("2026-12-22T09:00:00");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r.out, "nothing is scheduled")) << r.out;
    EXPECT_FALSE(fs::exists(profile)) << "a timer before the first game makes no profile";

    // The panels a new day brings come first; the player closes them.
    const std::string closeDaily =
        "{\"cmd\":\"step\",\"frames\":3}\n{\"cmd\":\"tap\",\"object\":\"DailyReward/b_destroyParent2\"}\n"
        "{\"cmd\":\"step\",\"frames\":2}\n{\"cmd\":\"tap\",\"object\":\"WeekReward/b_destroyParent2\"}\n";
    // The first session: the menu schedules the reminders; the player turns the music down and picks
    // Russian, which builds the menu again (and schedules them again, in Russian).
    r = game("2026-12-22T10:00:00",
             closeDaily +
             "{\"cmd\":\"step\",\"frames\":3}\n{\"cmd\":\"tap\",\"object\":\"b_info\"}\n{\"cmd\":\"step\",\"frames\":2}\n"
             "{\"cmd\":\"tap\",\"object\":\"b_musicDown\"}\n{\"cmd\":\"step\",\"frames\":2}\n"
             "{\"cmd\":\"tap\",\"object\":\"b_langRussian\"}\n{\"cmd\":\"step\",\"frames\":3}\n");
    ASSERT_EQ(r.status, 0) << r.out;

    r = reminders("2026-12-22T10:30:00");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "4 pending, 0 due, 0 delivered")) << r.out;
    EXPECT_TRUE(has(r.out, "2026-12-23 10:00  pending    БЕСПЛАТНЫЙ СУНДУК!")) << r.out;
    EXPECT_TRUE(has(r.out, "2026-12-28 06:00  pending    ТЕБЕ БРОСИЛИ ВЫЗОВ!")) << r.out;

    const std::string show = "--deliver-due --notify-program " + dir.file("show.sh");
    const struct {
        const char* clock;
        std::string how;
        int status;
        const char* says;
        const char* listed;  // by the listing right after
    } runs[] = {
        {"2026-12-23T09:59:00", show, 0, "Delivered 0 reminders; 4 wait", "4 pending, 0 due, 0 delivered"},
        {"2026-12-23T10:05:00", show, 0, "Delivered 1 reminder; 3 wait", "3 pending, 0 due, 1 delivered"},
        {"2026-12-23T10:20:00", show, 0, "Delivered 0 reminders; 3 wait", "3 pending, 0 due, 1 delivered"},
        {"2026-12-24T11:00:00", "--deliver-due --notify-program " + dir.file("refuse.sh"), 1, "Not delivered",
         "2 pending, 1 due, 1 delivered"},
        {"2026-12-24T11:15:00", show, 0, "Delivered 1 reminder; 2 wait", "2 pending, 0 due, 2 delivered"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.clock);
        r = reminders(run.clock, run.how, true);
        EXPECT_EQ(r.status, run.status) << r.out;
        EXPECT_TRUE(has(r.out, run.says)) << r.out;
        EXPECT_TRUE(has(reminders(run.clock).out, run.listed));
    }
    // What the desktop was given: the game's name, the channel's urgency, the picture, then the texts.
    const std::string icon = (fs::path(profile).parent_path() / "notification-icons" / "icon_1.png").string();
    EXPECT_EQ(slurp(posted), "--app-name=Tetherblade\n--urgency=normal\n--icon=" + icon +
                                 "\n--\nБЕСПЛАТНЫЙ СУНДУК!\nНаграда ждет тебя. Забирай скорей!\n----\n"
                                 "--app-name=Tetherblade\n--urgency=normal\n--icon=" +
                                 (fs::path(profile).parent_path() / "notification-icons" / "icon_2.png").string() +
                                 "\n--\nКто-то скрафтил эпик оружие!\nСкорей, брось вызов этому наглецу!\n----\n");
    EXPECT_EQ(slurp(icon).substr(1, 3), "PNG");

    // The next session: the settings are as the player left them, and coming back restarts the reminders.
    r = game("2026-12-25T08:00:00",
             closeDaily +
             "{\"cmd\":\"step\",\"frames\":3}\n{\"cmd\":\"tap\",\"object\":\"b_info\"}\n{\"cmd\":\"step\",\"frames\":2}\n"
             "{\"cmd\":\"get\",\"object\":\"infoScreen/settingsPanel/musicBar/musicValue\",\"component\":\"TextMesh\","
             "\"field\":\"text\"}\n"
             "{\"cmd\":\"get\",\"object\":\"infoScreen/t_title\",\"component\":\"TextMesh\",\"field\":\"text\"}\n");
    EXPECT_TRUE(has(r.out, "\"90%\"")) << r.out;
    EXPECT_TRUE(has(r.out, "\"НАСТРОЙКИ\"")) << r.out;
    EXPECT_TRUE(has(reminders("2026-12-25T08:01:00").out, "4 pending, 0 due, 0 delivered"));
}

// A profile named by a relative path: the desktop's service runs in a folder of its own, so the picture
// it is given is an absolute path to a file that is there.
TEST(RemindersCommand, ThePictureIsNamedByAnAbsolutePath) {
    tb::test::TempDir dir;
    const std::string profile = fs::relative(dir.file("profile.db")).string();
    ASSERT_TRUE(fs::path(profile).is_relative());
    const std::string posted = dir.file("posted.txt");
    dir.write("show.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + posted + "'\n");
    ::chmod(dir.file("show.sh").c_str(), 0755);
    dir.write("commands.txt", "{\"cmd\":\"step\",\"frames\":3}\n{\"cmd\":\"quit\"}\n");
    tb::test::runGame("--profile " + profile + " --clock 2026-12-22T10:00:00 --headless --control --scene MainMenu < " +
                          dir.file("commands.txt"),
                      false);
    RunResult r = tb::test::runGame("--profile " + profile + " --clock 2026-12-23T11:00:00 notifications --deliver-due " +
                                    "--notify-program " + dir.file("show.sh"));
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string args = slurp(posted);
    const size_t at = args.find("--icon=");
    ASSERT_NE(at, std::string::npos) << args;
    const std::string icon = args.substr(at + 7, args.find('\n', at) - at - 7);
    EXPECT_TRUE(fs::path(icon).is_absolute()) << icon;
    EXPECT_TRUE(fs::exists(icon)) << icon;
}

}  // namespace

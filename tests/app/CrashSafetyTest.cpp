// The game killed at random moments of a play session — the menu, battles started from it, taps,
// moves and profile writes: after every kill the profile opens, passes SQLite's integrity check and
// holds every write the game acknowledged before it died, its own writes (money, levels, the fresh
// profile) as well as those asked for through the protocol.

#include "engine/prefs/PrefStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Child {
    pid_t pid = -1;
    FILE* in = nullptr;    // our writes: its stdin
    FILE* out = nullptr;   // its replies
};

Child start(const std::string& profile) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        int devnull = ::open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        close(toChild[1]);
        close(fromChild[0]);
        // No --scene: the session starts where a player's does, in the menu.
        execl(TB_BINARY_PATH, TB_BINARY_PATH, "--headless", "--control", "--profile", profile.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    return {pid, fdopen(toChild[1], "w"), fdopen(fromChild[0], "r")};
}

bool ask(Child& c, const std::string& line, std::string& reply) {
    if (fprintf(c.in, "%s\n", line.c_str()) < 0 || fflush(c.in) != 0) return false;
    char buf[65536];
    if (!fgets(buf, sizeof buf, c.out)) return false;
    reply = buf;
    return true;
}

std::string integrity(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

TEST(CrashSafety, KilledAtRandomMomentsLosesNoAcknowledgedWrite) {
    // CI kills 20 times; TB_CRASH_KILLS=200 for the full run.
    int kills = std::getenv("TB_CRASH_KILLS") ? std::atoi(std::getenv("TB_CRASH_KILLS")) : 20;
    fs::path dir = fs::temp_directory_path() / ("tb-crash-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string profile = (dir / "profile.db").string();
    std::mt19937 rng(12345);
    std::map<std::string, int> acknowledged;
    int counter = 0;
    int exactChecks = 0;
    for (int k = 0; k < kills; ++k) {
        Child c = start(profile);
        ASSERT_GT(c.pid, 0);
        // A session: menu and battle frames, taps on the buttons that lead between them, moves and
        // profile writes, cut off after a random number of them.
        static const char* const taps[] = {"b_play", "b_online", "b_playMultiplayer", "b_story", "b_arrowLeft",
                                           "ButtonPause", "b_exit", "b_restart", "b_play", "b_1v1"};
        int steps = std::uniform_int_distribution<int>(1, 40)(rng);
        std::string reply;
        for (int i = 0; i < steps; ++i) {
            int what = std::uniform_int_distribution<int>(0, 4)(rng);
            std::string cmd;
            if (what == 0) cmd = R"({"cmd":"step","frames":7})";
            else if (what == 1) cmd = R"({"cmd":"axes","h":1,"v":-0.5})";
            else if (what == 2) cmd = std::string(R"({"cmd":"tap","object":")") + taps[rng() % std::size(taps)] + "\"}";
            else if (what == 4) cmd = R"({"cmd":"step","frames":90})";
            std::string key = "k" + std::to_string(counter % 50);
            if (what == 3) cmd = R"({"cmd":"pref","key":")" + key + R"(","int":)" + std::to_string(counter) + "}";
            if (!ask(c, cmd, reply)) break;
            if (what == 3 && reply.find("\"ok\":true") != std::string::npos) acknowledged[key] = counter;
            ++counter;
        }
        // Everything the game has written so far, as it tells it: with nothing in flight after this,
        // the file must hold exactly these values after the kill.
        nlohmann::json seen;
        if (ask(c, R"({"cmd":"prefs"})", reply)) seen = nlohmann::json::parse(reply, nullptr, false);
        bool inFlight = false;
        // Sometimes the kill lands while a command is in flight.
        if (rng() % 2) {
            inFlight = true;
            fprintf(c.in, "{\"cmd\":\"pref\",\"key\":\"inflight\",\"int\":%d}\n{\"cmd\":\"step\",\"frames\":30}\n", k);
            fflush(c.in);
            usleep(static_cast<useconds_t>(rng() % 3000));
        }
        kill(c.pid, SIGKILL);
        int status = 0;
        waitpid(c.pid, &status, 0);
        fclose(c.in);
        fclose(c.out);

        ASSERT_EQ(integrity(profile), "ok") << "after kill " << k;
        tb::PrefStore::OpenReport report;
        auto store = tb::PrefStore::open(profile, &report);
        ASSERT_TRUE(store);
        ASSERT_NE(report.outcome, tb::PrefStore::OpenReport::Outcome::MovedAside) << report.message;
        for (auto& [key, value] : acknowledged) ASSERT_EQ(store->getInt(key), value) << key << " after kill " << k;
        if (!inFlight && seen.is_object() && seen.contains("prefs")) {
            for (auto& [key, value] : seen["prefs"].items()) {
                if (value.is_number_integer()) ASSERT_EQ(store->getInt(key), value.get<int>()) << key << " after kill " << k;
                else ASSERT_EQ(store->getString(key), value.get<std::string>()) << key << " after kill " << k;
            }
            ++exactChecks;
        }
    }
    EXPECT_GT(exactChecks, 0) << "no kill came with nothing in flight: the game's own writes went unchecked";
    // The sessions reached the menu's first start at least.
    tb::PrefStore::OpenReport report;
    auto store = tb::PrefStore::open(profile, &report);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("firstStart"), 1);
    fs::remove_all(dir);
}

}  // namespace

// The executable as a user meets it: usage errors, the content check and a headless run.

#include "tests/support/RunGame.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using tb::test::RunResult;

// The arguments may carry a here-document, which becomes the game's standard input.
RunResult run(const std::string& args) { return tb::test::runGame(args); }

// Status 2 marks a command line that can't be accepted, including clock offsets that are numbers
// but too large, such as +100000000. The last case is well formed and fails only when it reaches
// its paths, so it gives 1.
TEST(CommandLine, UnknownOptionsAndValuesAreUsageErrors) {
    struct Case {
        const char* args;
        int status;
    } cases[] = {{"--no-such-option", 2},
                 {"--frames lots", 2},
                 {"--clock tomorrow", 2},
                 {"--clock +1e300", 2},
                 {"--clock -1e300", 2},
                 {"--clock +100000000", 2},
                 {"--log loud", 2},
                 {"--help", 0},
                 {"profile", 2},
                 {"profile backup", 2},
                 {"--memory-profile profile backup b.db", 2},
                 {"--profile /nonexistent/p.db profile backup /nonexistent/b.db", 1}};
    for (auto& c : cases) {
        RunResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    }
}

TEST(CommandLine, HeadlessRunWithControlAnswersEveryLine) {
    RunResult r = run("--headless --memory-profile --scene EngineDemo --control <<'EOF'\n"
                "{\"cmd\":\"state\"}\n"
                "garbage\n"
                "{\"cmd\":\"step\",\"frames\":10}\n"
                "{\"cmd\":\"quit\"}\n"
                "EOF");
    // The unreadable line gets an "ok":false reply without ending the session: the step after it
    // still reaches frame 10, and quit still exits with 0.
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("\"scene\":\"EngineDemo\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"ok\":false"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"frame\":10"), std::string::npos) << r.out;
}

TEST(CommandLine, UnknownSceneIsRefusedClearly) {
    // The scene name is shaped like a path out of the content folder. --frames 1 asks for a single
    // frame.
    RunResult r = run("--headless --memory-profile --scene ../../etc/passwd --frames 1");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("no scene"), std::string::npos) << r.out;
}

// In a window, nothing after "quit" runs, not even the rest of the batch it came in.
TEST(CommandLine, NothingRunsAfterQuitInAWindow) {
    // Both runs use the profile in this directory, so it has to outlive the second one.
    tb::test::TempDir dir;
    const std::string profile = dir.file("profile.db");
    // SDL's dummy drivers let the windowed run go ahead on a machine with no display or sound
    // device. The child process inherits them from the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    RunResult r = tb::test::runGame("--control --scene EngineDemo --profile " + profile +
                                        " <<'EOF'\n"
                                        "{\"cmd\":\"quit\"}\n"
                                        "{\"cmd\":\"pref\",\"key\":\"afterQuit\",\"int\":1}\n"
                                        "{\"cmd\":\"state\"}\n"
                                        "EOF",
                                    false);
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(r.status, 0);
    // Compared whole rather than searched: a reply to either of the two lines after quit would add
    // to the output and fail here.
    EXPECT_EQ(r.out, "{\"ok\":true}\n");
    // Silence alone wouldn't prove the write was dropped, so a second run reads the key back from
    // the same file. With no "int" the command is a read, and "missing" shows that nothing was
    // stored.
    RunResult after = tb::test::runGame("--headless --control --profile " + profile +
                                            " <<'EOF'\n{\"cmd\":\"pref\",\"key\":\"afterQuit\"}\nEOF",
                                        false);
    EXPECT_NE(after.out.find("\"type\":\"missing\""), std::string::npos) << after.out;
}

// --dev switches developer mode on for the run only: the menu shows the tester's button, and the
// profile is not told.
TEST(CommandLine, DevShowsTheTestersButtonsForThisRunOnly) {
    // The run without the flag is the control: it shows the button is hidden by default, so its
    // appearance comes from --dev.
    const struct {
        const char* flags;
        const char* active;
    } cases[] = {{"", "\"active\":false"}, {"--dev", "\"active\":true"}};
    for (const auto& c : cases) {
        // Two frames run before the button is looked up. DevMode is then read within the same
        // session, where a stored switch would show.
        RunResult r = run(std::string("--headless --memory-profile --scene MainMenu ") + c.flags +
                          " --control <<'EOF'\n"
                          "{\"cmd\":\"step\",\"frames\":2}\n"
                          "{\"cmd\":\"find\",\"object\":\"b_additem\"}\n"
                          "{\"cmd\":\"pref\",\"key\":\"DevMode\"}\n"
                          "{\"cmd\":\"quit\"}\n"
                          "EOF");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(c.active), std::string::npos) << c.flags << "\n" << r.out;
        // Expected in both cases: even while --dev has the button active, the preference still
        // reads 0.
        EXPECT_NE(r.out.find("\"value\":0"), std::string::npos) << "never stored\n" << r.out;
    }
}

}  // namespace

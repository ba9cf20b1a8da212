/*
 * Turns the command line into an AppOptions, or into an exit code when the program should stop at
 * once. CLI11 writes straight into the struct's fields while it parses; afterwards the code
 * records which subcommands were given and rejects combinations that the library's own checks do
 * not cover. Some fields are shared between a top-level option and a subcommand's, so a change to
 * one has to be checked against the other. After a false return the struct may be partly filled.
 */
#include "app/AppOptions.h"

#include "engine/platform/Clock.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace tb {

// Writes exitCode only when it returns false; on true the caller's value stands.
bool parseAppOptions(int argc, char** argv, AppOptions& o, int& exitCode) {
    CLI::App app{"Tetherblade: ragdoll fighters, weapons on ropes."};
    app.set_version_flag("--version", "Tetherblade 0.1");
    app.add_flag("--headless", o.headless, "No window and no sound; fixed frame time; deterministic with --seed");
    app.add_flag("--demo", o.demo, "A short headless demo that prints what it did and saves a screenshot");
    app.add_flag("--control", o.control, "Automation protocol: JSON commands on stdin, replies on stdout");
    app.add_flag("--check-content", o.checkContent, "Check every scene and template, print each problem, exit non-zero on any");
    app.add_option("--scene", o.scene, "Scene to start in");
    // The range applies to given values only, so the default of -1, which stands for no limit
    // given, gets past it.
    app.add_option("--frames", o.frames, "Frames to run, then exit")->check(CLI::Range(0, 100000000));
    app.add_option("--screenshot", o.screenshot, "Draw the last frame offscreen into this PNG file");
    app.add_option("--profile", o.profile, "Profile file (default: the per-user data folder)");
    app.add_flag("--memory-profile", o.memoryProfile, "Keep the profile in memory only");
    app.add_option("--seed", o.seed, "Seed of the game's random generator");
    app.add_option("--clock", o.clock, "Local clock: a time like 2026-12-22T10:00:00, or +N / -N hours");
    app.add_option("--lang", o.lang, "Language instead of the system's (\"Russian\", \"en\", ...)");
    app.add_option("--content", o.content, "Content folder");
    app.add_option("--width", o.width, "Screen width of a headless run")->check(CLI::Range(64, 7680));
    app.add_option("--height", o.height, "Screen height of a headless run")->check(CLI::Range(64, 4320));
    app.add_flag("--software", o.software, "Draw with the software renderer");
    app.add_flag("--show-fps", o.showFps, "Show frames per second and the frame's cost (F3 switches it)");
    app.add_flag("--dev", o.dev, "Developer mode for this run: the tester-only features, such as the menu's test weapon button");
    app.add_option("--ads", o.ads, "What the ads answer, for tests: ready (every ad at once), none (no fill), fail (shows fail)")
        ->check(CLI::IsMember({"ready", "none", "fail", "settings"}));
    app.add_option("--fps", o.fpsCap, "Frame cap when vsync is not available")->check(CLI::Range(10, 1000));
    app.add_option("--log", o.logLevel, "Log level")->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}));
    // The bare flag stores 8, and --autoplay=3 stores 3. The pointer is kept to ask after parsing
    // whether the flag was there at all.
    CLI::Option* autoplay = app.add_flag("--autoplay{8}", o.autoplay, "The bot logic plays the player's fighter, at this difficulty (0..10, default 8)")
        ->check(CLI::Range(0, 10));
    CLI::App* sim = app.add_subcommand("simulate", "Play battles headless with autoplay and print one JSON summary");
    sim->fallthrough();  // --content, --log and the like may follow the subcommand
    // Fills the simScenes list and not o.scene, which simulate does not read.
    sim->add_option("--scene", o.simScenes, "Battle scene; repeat it to cycle through several, battle by battle");
    sim->add_option("--scenes", o.sceneSet, "\"battle\": cycle through every battle scene of the content")
        ->check(CLI::IsMember({"battle"}));
    sim->add_option("--battles", o.battles, "Battles to play")->check(CLI::Range(1, 1000000));
    // The same field as the top-level --seed, so the option works before or after the subcommand's
    // name. With seed 5, battle i = 3 plays with seed 8.
    sim->add_option("--seed", o.seed, "Seed of the first battle; battle i plays with seed + i");
    sim->add_option("--profile-key", o.profileKeys,
                    "KEY=VALUE in every battle's fresh profile (an int when VALUE is one; \"VALUE\" in quotes "
                    "is a text)");
    sim->add_option("--max-seconds", o.maxSeconds, "Game seconds before a battle is cut off as unfinished")
        ->check(CLI::Range(0.1, 86400.0));
    sim->add_option("--difficulty", o.difficulty, "Difficulty of the player's autoplay (default 8)")->check(CLI::Range(0, 10));
    sim->add_option("--memory-baseline", o.memoryBaseline,
                    "Battle after which the baseline memory figure is read (default 100; at most --battles)")
        ->check(CLI::Range(1, 1000000));
    CLI::App* taps = app.add_subcommand("soak-taps", "Tap a scene's buttons and the screen at random, headless; one JSON summary");
    taps->fallthrough();
    // Writes the same field as the top-level --scene, but required() looks at this option only, so
    // the scene must follow the word soak-taps.
    taps->add_option("--scene", o.scene, "Scene to start in and return to")->required();
    // When it is absent o.frames stays at -1, and runGame then leaves the count to the default in
    // SoakTapsOptions.
    taps->add_option("--frames", o.frames, "Frames to run (default 10000)")->check(CLI::Range(1, 100000000));
    taps->add_option("--seed", o.seed, "Seed of the game and of the taps");
    taps->add_option("--battle-frames", o.battleFrames,
                     "Frames another scene reached by a tap plays before the start scene is loaded again (default 300)")
        ->check(CLI::Range(1, 1000000));
    CLI::App* profile =
        app.add_subcommand("profile", "Back up or restore the profile (the one --profile names)");
    profile->fallthrough();
    // The word profile alone is a usage error, so an accepted profile command always comes with
    // backup or restore.
    profile->require_subcommand(1);
    CLI::App* backup =
        profile->add_subcommand("backup", "Copy the profile into a new file; works while the game runs");
    backup->fallthrough();
    backup->add_option("file", o.profileFile, "The backup file to make (must not exist)")->required();
    CLI::App* restore = profile->add_subcommand(
        "restore",
        "Make the profile a copy of a backup; the game must be closed; the replaced profile is kept");
    restore->fallthrough();
    restore->add_option("file", o.profileFile, "The backup to restore from")->required();
    CLI::App* notifications = app.add_subcommand(
        "notifications", "List the reminders the game has scheduled (the profile --profile names), or post the due ones");
    notifications->fallthrough();
    notifications->add_flag("--deliver-due", o.deliverDue,
                            "Show every reminder whose time has come on the desktop, and mark it delivered "
                            "(run it from a timer)");
    notifications->add_option("--notify-program", o.notifyProgram,
                              "The program that shows a notification, called as notify-send is (default notify-send)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests are ParseErrors by type as well, so their handlers must stand
        // before that one. app.exit prints the text and returns the success code.
        exitCode = app.exit(e);
        return false;
    } catch (const CLI::CallForVersion& e) {
        exitCode = app.exit(e);
        return false;
    } catch (const CLI::ParseError& e) {
        // Prints the message; the library's own code is dropped for 2, which the usage errors
        // below return too.
        app.exit(e);
        exitCode = 2;
        return false;
    }
    // A flag with a value leaves its variable written even when absent.
    if (autoplay->count() == 0) o.autoplay = -1;
    o.simulate = sim->parsed();
    o.soakTaps = taps->parsed();
    o.notifications = notifications->parsed();
    if (o.notifications && o.memoryProfile) {
        std::cerr << "notifications: there is no profile file with --memory-profile\n";
        exitCode = 2;
        return false;
    }
    if (backup->parsed()) o.profileCommand = "backup";
    if (restore->parsed()) o.profileCommand = "restore";
    // profileCommand is filled just above from the parsed subcommands, so this test has to come
    // after those lines.
    if (!o.profileCommand.empty() && o.memoryProfile) {
        std::cerr << "profile " << o.profileCommand << ": there is no profile file with --memory-profile\n";
        exitCode = 2;
        return false;
    }
    // Both empty means that no scene was named, both filled that two sources were; the one
    // comparison catches both cases.
    if (o.simulate && o.simScenes.empty() == o.sceneSet.empty()) {
        std::cerr << "simulate: give --scene (once or more) or --scenes, not both and not neither\n" << sim->help();
        exitCode = 2;
        return false;
    }
    if (!o.clock.empty()) {
        // A scratch Clock tries the text, so a bad one is reported with the usage before any
        // Runtime exists.
        Clock probe;
        if (!probe.applyOption(o.clock)) {
            std::cerr << "--clock: expected a time like 2026-12-22T10:00:00 or +N / -N hours, got \"" << o.clock << "\"\n"
                      << app.help();
            exitCode = 2;
            return false;
        }
    }
    return true;
}

}  // namespace tb

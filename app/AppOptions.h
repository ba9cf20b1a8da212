#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tb {

struct AppOptions {
    bool headless = false;
    bool demo = false;
    bool control = false;
    bool checkContent = false;
    bool software = false;
    bool showFps = false;
    std::string scene;
    int frames = -1;               // -1: run until closed (headless: until the commands end)
    std::string screenshot;
    std::string profile;           // empty: the per-user data folder
    bool memoryProfile = false;
    std::optional<uint64_t> seed;
    std::string clock;
    std::string lang;
    std::string content;
    int width = 1280, height = 720;
    int fpsCap = 60;
    std::string logLevel = "info";
    int autoplay = -1;             // the player's fighter driven by the bot logic of this difficulty; -1: off
    bool dev = false;              // developer mode for this run (never stored in the profile)
    std::string ads;               // "ready", "none" or "fail": what the house-ad network answers; empty: its settings
    // The "simulate" subcommand: battles played headless, one JSON summary on stdout.
    bool simulate = false;
    int battles = 1;
    std::vector<std::string> profileKeys;  // KEY=VALUE, written into each battle's fresh profile
    double maxSeconds = 240;               // game seconds before a battle counts as unfinished
    int difficulty = 8;                    // of the player's autoplay in the simulation
    std::vector<std::string> simScenes;    // --scene, repeatable: battle i plays simScenes[i % size]
    std::string sceneSet;                  // --scenes: "battle" for every battle scene of the content
    int memoryBaseline = 100;              // the battle after which the baseline memory figure is read
    // The "soak-taps" subcommand: a scene tapped at random for a number of frames (scene, frames, seed above).
    bool soakTaps = false;
    int battleFrames = 300;                // frames a scene reached by a tap plays before the start scene returns
    // The "profile backup FILE" and "profile restore FILE" subcommands, on the profile --profile names.
    std::string profileCommand;  // "backup" or "restore"; empty when neither was asked for
    std::string profileFile;     // the backup to write or to restore from
    // The "notifications" subcommand: lists the profile's scheduled reminders, or posts the due ones.
    bool notifications = false;
    bool deliverDue = false;
    std::string notifyProgram = "notify-send";  // what shows a notification on the desktop
};

// False when the program should exit at once with exitCode (help, or a usage error: 2).
bool parseAppOptions(int argc, char** argv, AppOptions& options, int& exitCode);

}  // namespace tb

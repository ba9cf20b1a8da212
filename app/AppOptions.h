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
    // The "simulate" subcommand: battles played headless, one JSON summary on stdout.
    bool simulate = false;
    int battles = 1;
    std::vector<std::string> profileKeys;  // KEY=VALUE, written into each battle's fresh profile
    double maxSeconds = 240;               // game seconds before a battle counts as unfinished
    int difficulty = 8;                    // of the player's autoplay in the simulation
};

// False when the program should exit at once with exitCode (help, or a usage error: 2).
bool parseAppOptions(int argc, char** argv, AppOptions& options, int& exitCode);

}  // namespace tb

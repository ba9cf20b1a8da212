#pragma once

#include <cstdint>
#include <optional>
#include <string>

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
};

// False when the program should exit at once with exitCode (help, or a usage error: 2).
bool parseAppOptions(int argc, char** argv, AppOptions& options, int& exitCode);

}  // namespace tb

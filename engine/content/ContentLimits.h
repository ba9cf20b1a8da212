#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tb {

// What one piece of content may ask of the engine. Past these, content is refused with a problem naming
// the file, so that a mistake (or a file made to hurt) cannot exhaust memory, the stack or a player's
// patience. Each is far above what the game's own content uses (in brackets).
struct ContentLimits {
    static constexpr std::uintmax_t kMaxJsonBytes = 16u << 20;   // one JSON file of content (26 KB)
    static constexpr std::uintmax_t kMaxMediaBytes = 64u << 20;  // one picture or sound file
    static constexpr int kMaxJsonDepth = 100;  // arrays and objects inside one another in one file (14)
    static constexpr int kMaxIncludes = 500;   // pieces one scene expands to, each inclusion counted (a few)
    static constexpr int kMaxObjects = 10000;  // objects one scene load or one template copy builds (190)
    static constexpr int kMaxNesting = 32;     // objects inside objects, through children and templates (7)
};

// Whether a file found under the content folder may be read: "" when it may, else why not. Every content
// file is held to this alike: a regular file (links followed) that stays inside the content folder once
// links are resolved, and no larger than maxBytes.
std::string contentFileProblem(const std::filesystem::path& contentRoot, const std::filesystem::path& file,
                               std::uintmax_t maxBytes);

}  // namespace tb

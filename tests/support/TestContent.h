#pragma once

// A throw-away content folder for tests: write a few JSON files, load them, build a World.

#include "engine/content/ContentDb.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tb::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& rel) const { return (path_ / rel).string(); }
    void write(const std::string& rel, const std::string& text) const;

private:
    std::filesystem::path path_;
};

// A world over a content folder of its own, with input and everything else absent.
struct TestWorld {
    TempDir dir;
    std::unique_ptr<ContentDb> content;
    std::vector<ContentProblem> problems;
    Input input;
    std::unique_ptr<World> world;

    TestWorld();
    void write(const std::string& rel, const std::string& text) { dir.write(rel, text); }
    // Loads the content written so far and makes a fresh world over it.
    World& start();
    // start(), then the fixture's scene with this profile and random generator at time scale 1;
    // any content problem or a scene that does not load is a broken fixture and throws.
    World& startScene(const std::string& scene, PrefStore* prefs, Random* random);
    void frames(int n, float dt = 1.f / 60);
};

}  // namespace tb::test

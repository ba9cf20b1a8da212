/*
 * Builds content folders that vanish with their owner, and worlds over them. Files go in first;
 * start() then loads them into a new ContentDb and a new world, and startScene() adds the profile,
 * the random generator and the scene. frames() needs a world that one of these has made.
 */
#include "tests/support/TestContent.h"

#include "engine/core/TypeRegistry.h"
#include "engine/runtime/EngineWorld.h"
#include "game/GameComponents.h"

#include <atomic>
#include <stdexcept>
#include <random>
#include <unistd.h>

namespace tb::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("tb-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error_code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& rel, const std::string& text) const {
    auto p = path_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

TestWorld::TestWorld() { registerGameComponents(TypeRegistry::global()); }

World& TestWorld::start() {
    // The old world goes first, because it was given a raw pointer to the ContentDb that the next
    // line replaces.
    world.reset();
    content = std::make_unique<ContentDb>(dir.path().string());
    problems.clear();
    content->load(problems);
    Services s;
    s.content = content.get();
    s.input = &input;
    world = std::make_unique<EngineWorld>(s);
    return *world;
}

World& TestWorld::startScene(const std::string& scene, PrefStore* prefs, Random* random) {
    World& w = start();
    if (!problems.empty()) throw std::runtime_error(problems.front().toString());
    w.services().prefs = prefs;
    w.services().random = random;
    w.time().timeScale = 1;
    if (!w.LoadSceneNow(scene)) throw std::runtime_error("the fixture scene \"" + scene + "\" did not load");
    return w;
}

void TestWorld::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) world->RunFrame(dt);
}

}  // namespace tb::test

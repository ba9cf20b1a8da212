// Same seed and inputs, same game: a golden hash of every body's state after a scripted run.

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Random.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/GameRuntime.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tb;

namespace {

uint64_t fnv(uint64_t h, const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

struct Played {
    uint64_t hash;
    uint64_t framesDrawn;
};

Played play(uint64_t seed, const char* scene, bool drawing) {
    auto game = test::makeGameRuntime(seed);
    Runtime& rt = *game;
    World& w = rt.world();
    w.setDrawing(drawing);
    w.LoadSceneNow(scene);
    // The seed decides every body's first push; the input script is the same for all seeds.
    for (Object* obj : w.sceneOrder())
        if (auto* rb = obj->GetComponent<Rigidbody2D>())
            rb->setVelocity({rt.random().range(-6.f, 6.f), rt.random().range(-6.f, 6.f)});
    for (int f = 0; f < 300; ++f) {
        if (f == 60) rt.input().setAxesOverride({1, 0.5f});
        if (f == 150) rt.input().setAxesOverride({-1, 0});
        if (f == 220) rt.input().setAxesOverride({0, 0});
        rt.frame(1.f / 60);
    }
    uint64_t h = 1469598103934665603ull;
    for (Object* obj : w.sceneOrder())
        if (auto* rb = obj->GetComponent<Rigidbody2D>()) {
            float s[4] = {rb->position().x, rb->position().y, rb->velocity().x, rb->velocity().y};
            h = fnv(h, s, sizeof s);
        }
    return {h, rt.render().framesDrawn()};
}

uint64_t playAndHash(uint64_t seed) { return play(seed, "EngineBench", true).hash; }

TEST(Determinism, SameSeedSameGame) {
    for (uint64_t seed : {1ull, 2ull, 99ull}) EXPECT_EQ(playAndHash(seed), playAndHash(seed)) << seed;
    EXPECT_NE(playAndHash(1), playAndHash(2));
}

// Recorded from this build; a change here means the simulation changed (physics settings, the
// frame loop or the engine random generator), which replays and balance tables depend on.
TEST(Determinism, GoldenHashes) {
    struct Case {
        uint64_t seed;
        uint64_t hash;
    } cases[] = {{1, 16587221198322298224ull}, {2, 11043283850125457086ull}, {99, 6877088020155045854ull}};
    for (auto& c : cases) EXPECT_EQ(playAndHash(c.seed), c.hash) << "seed " << c.seed;
}

// Simulations run without drawing; what they find must hold for the game people watch.
TEST(Determinism, DrawingDoesNotChangeTheGame) {
    struct Case {
        const char* scene;
        uint64_t seed;
    } cases[] = {{"EngineBench", 1}, {"TrainingRoom", 1}, {"TrainingRoom", 2}};
    for (auto& c : cases) {
        Played drawn = play(c.seed, c.scene, true);
        Played undrawn = play(c.seed, c.scene, false);
        EXPECT_EQ(drawn.hash, undrawn.hash) << c.scene << " seed " << c.seed;
        EXPECT_EQ(drawn.framesDrawn, 300u) << c.scene;
        EXPECT_EQ(undrawn.framesDrawn, 0u) << c.scene;
    }
}

}  // namespace

// The arena is framed beside the HUD's controls on every screen shape: never under a control, the
// whole arena when it is not a long one, and a long one scrolling no farther than its ends.

#include "battle/BattleFraming.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UiElement.h"
#include "game/GameComponents.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace tb;
using Rect = BattleFraming::Rect;

namespace {

bool overlaps(const Rect& a, const Rect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

// The battle's two controls in the right corners, as the shipped HUD has them (reference pixels
// scaled to the screen's height).
std::vector<Rect> cornerControls(glm::vec2 screen) {
    const float u = screen.y / 720;
    return {{{screen.x - (26 + 88) * u, 20 * u}, glm::vec2(88 * u)},
            {{screen.x - (20 + 128) * u, screen.y - (20 + 128) * u}, glm::vec2(128 * u)}};
}

// Where the area lands on the screen with the camera at `cam`.
Rect onScreen(const BattleFraming::Input& in, const BattleFraming::Result& r, glm::vec2 cam) {
    const glm::vec2 mid = in.view.center();
    const glm::vec2 lo{mid.x + (in.areaMin.x - cam.x) * r.pixelsPerUnit, mid.y - (in.areaMax.y - cam.y) * r.pixelsPerUnit};
    const glm::vec2 hi{mid.x + (in.areaMax.x - cam.x) * r.pixelsPerUnit, mid.y - (in.areaMin.y - cam.y) * r.pixelsPerUnit};
    return {lo, hi - lo};
}

TEST(BattleFraming, TheArenaFitsBesideTheControlsOnEveryScreen) {
    struct Area {
        const char* name;
        glm::vec2 min, max, minShown;
    };
    const Area areas[] = {
        {"square yard", {-12.6f, -7.6f}, {12.6f, 8.8f}, {0, 0}},
        {"long roof", {-18.6f, -7.6f}, {18.6f, 8.8f}, {26, 0}},
        {"yard with a lane below", {-27.1f, -8.1f}, {-1.9f, 15.3f}, {0, 16.4f}},
        {"small room", {-10.1f, -6.6f}, {10.1f, 6.7f}, {0, 0}},
    };
    const glm::vec2 screens[] = {{1280, 720}, {800, 600}, {2340, 1080}, {1280, 664}, {400, 700}, {200, 150}};
    for (const Area& a : areas)
        for (glm::vec2 screen : screens) {
            SCOPED_TRACE(std::string(a.name) + " on " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
            BattleFraming::Input in;
            in.view = {{0, 0}, screen};
            in.hud = cornerControls(screen);
            in.margin = 12 * screen.y / 720;
            in.areaMin = a.min;
            in.areaMax = a.max;
            in.minShown = a.minShown;
            const BattleFraming::Result r = BattleFraming::frame(in);
            for (const Rect& control : in.hud) EXPECT_FALSE(overlaps(r.usable, control));
            EXPECT_NEAR(r.halfHeight * 2 * r.pixelsPerUnit, screen.y, 0.01f);
            const glm::vec2 extent = a.max - a.min;
            for (int axis = 0; axis < 2; ++axis) {
                const bool scrolls = axis == 0 ? r.scrollsX : r.scrollsY;
                const float usableLo = r.usable.min[axis], usableHi = r.usable.max()[axis];
                // A long arena shows at least as much as it asks for; any other shows whole.
                EXPECT_EQ(scrolls, a.minShown[axis] > 0 && extent[axis] * r.pixelsPerUnit > r.usable.size[axis] + 0.01f);
                if (scrolls)
                    EXPECT_GE(r.usable.size[axis] / r.pixelsPerUnit + 0.01f, a.minShown[axis]);
                for (glm::vec2 cam : {r.boundsMin, r.boundsMax, glm::vec2(r.boundsMin.x, r.boundsMax.y)}) {
                    const Rect shown = onScreen(in, r, cam);
                    if (scrolls) {
                        // Never past the arena's ends: its floor fills what is shown.
                        EXPECT_LE(shown.min[axis], usableLo + 0.01f);
                        EXPECT_GE(shown.max()[axis], usableHi - 0.01f);
                    } else {
                        EXPECT_GE(shown.min[axis], usableLo - 0.01f);
                        EXPECT_LE(shown.max()[axis], usableHi + 0.01f);
                    }
                }
            }
        }
}

// The shipped arenas on the shipped HUD, one battle scene per arena: the framed rectangle holds
// every wall of the arena, the part of it in view stays clear of every control, and the player's
// fighter is in that part.
TEST(BattleFraming, TheShippedArenasAreFramedClearOfTheHud) {
    registerGameComponents(TypeRegistry::global());
    const char* scenes[] = {"1multiplayer1v1", "2multiplayer5", "3multiplayer1v1", "4multiplayer5nw", "5multiplayer5",
                            "1Survival", "TrainingRoom", "1", "2"};
    const glm::vec2 screens[] = {{1280, 720}, {800, 600}, {2340, 1080}, {400, 700}, {200, 150}};
    const char* controls[] = {"Canvas/ButtonPause", "Canvas/releaseButton/ButtonReleaseWeap", "t_death", "t_deathLabel"};
    for (const char* scene : scenes)
        for (glm::vec2 screen : screens) {
            SCOPED_TRACE(std::string(scene) + " on " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
            RuntimeOptions o;
            o.contentDir = TB_SOURCE_CONTENT_DIR;
            o.width = int(screen.x);
            o.height = int(screen.y);
            o.draw = false;
            Runtime rt(o);
            World& w = rt.world();
            ASSERT_TRUE(w.LoadSceneNow(scene));
            for (int i = 0; i < 30; ++i) rt.frame(1 / 60.f);
            Camera* cam = Camera::main();
            ASSERT_TRUE(cam);
            auto* framing = cam->gameObject().GetComponent<BattleFraming>();
            ASSERT_TRUE(framing);
            const glm::vec2 areaLo = framing->arenaCenter - framing->arenaSize * 0.5f;
            const glm::vec2 areaHi = framing->arenaCenter + framing->arenaSize * 0.5f;

            // Every wall of an arena lies inside the framed rectangle (the static colliders outside
            // the UI layer, 5). The lessons' yard is left out: its lane, shut in the second lesson,
            // shares walls with it.
            const bool lesson = std::string(scene) == "1" || std::string(scene) == "2";
            for (Object* object : w.sceneOrder()) {
                auto* box = object->GetComponent<BoxCollider2D>();
                if (lesson || !box || !object->activeInHierarchy() || object->layer == 5 || box->attachedRigidbody()) continue;
                const glm::vec2 half = box->size * 0.5f;
                for (glm::vec2 c : {half, -half, glm::vec2(half.x, -half.y), glm::vec2(-half.x, half.y)}) {
                    const glm::vec3 at = object->localToWorld() * glm::vec4(box->offset + c, 0, 1);
                    EXPECT_TRUE(at.x >= areaLo.x - 0.01f && at.x <= areaHi.x + 0.01f && at.y >= areaLo.y - 0.01f &&
                                at.y <= areaHi.y + 0.01f)
                        << object->path() << " reaches (" << at.x << ", " << at.y << ")";
                }
            }

            auto [shownLo, shownHi] = BattleFraming::shownArea();
            const glm::vec2 lo = glm::max(shownLo, areaLo), hi = glm::min(shownHi, areaHi + glm::vec2(0, framing->headroom));
            const glm::vec2 a = cam->worldToScreen({lo.x, hi.y, 0}), b = cam->worldToScreen({hi.x, lo.y, 0});
            const Rect inView{a, b - a};
            EXPECT_TRUE(a.x >= -0.5f && a.y >= -0.5f && b.x <= screen.x + 0.5f && b.y <= screen.y + 0.5f)
                << "the arena in view spans (" << a.x << ", " << a.y << ") to (" << b.x << ", " << b.y << ")";
            for (const char* name : controls) {
                const Object* control = w.FindAny(name);
                const auto* ui = control ? control->GetComponent<UiElement>() : nullptr;
                if (!ui) continue;
                const UiElement::Rect r = ui->screenRect();
                EXPECT_FALSE(overlaps(inView, {r.min, r.size})) << name;
            }
            const Object* hero = w.Find("HERO/_BodyMain");
            ASSERT_TRUE(hero);
            const glm::vec2 at(hero->position());
            EXPECT_TRUE(at.x >= shownLo.x && at.x <= shownHi.x && at.y >= shownLo.y && at.y <= shownHi.y)
                << "the player at (" << at.x << ", " << at.y << ")";
        }
}

}  // namespace

#include "battle/bodyPointFix.h"
#include "battle/dmgTextEffect.h"
#include "battle/hpBar.h"
#include "battle/lerpVector3.h"
#include "battle/levelTextNum.h"
#include "battle/lineRenderPivots.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace tb;

namespace {

// Stand-ins for the components of other subsystems that the HUD only talks to by name: the
// fighter's health takes the bar's fill through "SetHpBar"; a bot's body carries "BOT"; the match
// controller "MainConfig" says whether the battle is a story level. The real ones are used once
// they are registered (their fixtures below are disabled, so only their presence counts).
class HudStatsStandIn : public Component {
public:
    static void Describe(TypeBuilder<HudStatsStandIn>& t) { t.method("SetHpBar", &HudStatsStandIn::SetHpBar); }
    void SetHpBar(ObjRef fill) {
        received.push_back(fill);
    }
    std::vector<ObjRef> received;
};

class BotStandIn : public Component {
public:
    static void Describe(TypeBuilder<BotStandIn>&) {}
};

class MainConfigStandIn : public Component {
public:
    static void Describe(TypeBuilder<MainConfigStandIn>& t) { t.field("StoryMode", &MainConfigStandIn::StoryMode); }
    bool StoryMode = false;
};

void registerStandIns() {
    auto& r = TypeRegistry::global();
    if (!r.find("HudStatsStandIn")) r.add<HudStatsStandIn>("HudStatsStandIn");
    if (!r.find("BOT")) r.add<BotStandIn>("BOT");
    if (!r.find("MainConfig")) r.add<MainConfigStandIn>("MainConfig");
}

std::string shipped(const std::string& rel) {
    std::ifstream in(std::filesystem::path(TB_SOURCE_CONTENT_DIR) / rel, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A test world whose content holds the game's own HUD templates and the given scene.
struct HudWorld {
    test::TestWorld tw;
    std::unique_ptr<PrefStore> prefs = PrefStore::inMemory();

    explicit HudWorld(const std::string& sceneObjects) {
        registerStandIns();
        for (const char* t : {"HpBar", "DamageText", "HealText", "LevelBanner"})
            tw.write(std::string("templates/hud/") + t + ".json", shipped(std::string("templates/hud/") + t + ".json"));
        tw.write("scenes/S.json", R"({"scene": "S", "objects": [)" + sceneObjects + "]}");
        tw.start();
        EXPECT_TRUE(tw.problems.empty()) << tw.problems[0].toString();
        tw.world->services().prefs = prefs.get();
    }
    World& world() { return *tw.world; }
    void load() { ASSERT_TRUE(tw.world->LoadSceneNow("S")); }
    Object* find(const std::string& path) { return tw.world->FindAny(path); }
};

std::string fighterJson(const std::string& root, bool bot) {
    return R"({"name": ")" + root + R"(", "components": [{"type": "HudStatsStandIn"}], "children": [
        {"name": "_BodyMain", "position": [1, 2], "rotation": 40, "components": [)" +
           (bot ? R"({"type": "BOT", "enabled": false})" : "") + R"(],
         "children": [{"template": "hud/HpBar"}]}]})";
}

// Before its first frame the bar leaves the body, stops turning with it and hands its fill to the
// fighter's health; inside a bot's bar the fill turns red, the player's keeps the scene's colours.
// From then on it follows the body's position only.
TEST(HpBar, LeavesTheBodyHandsOverItsFillAndIsRedOnBots) {
    HudWorld w(fighterJson("HERO", false) + "," + fighterJson("Enemy", true));
    w.load();
    struct Case {
        const char* root;
        Color inner;
    };
    const Case cases[] = {{"HERO", Color{0x22 / 255.f, 0xc5 / 255.f, 0x5e / 255.f, 1}}, {"Enemy", Color{1, 0, 0, 1}}};
    std::vector<Object*> bars;
    for (const Case& c : cases) {
        Object* bar = w.find(std::string(c.root) + "/_BodyMain/HpBar");
        ASSERT_NE(bar, nullptr);
        bars.push_back(bar);
        w.find(std::string(c.root) + "/_BodyMain/HpBar/Frame/Fill")->setLocalScale({0.3f, 0.7f, 1});
    }
    w.tw.frames(1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Object* bar = bars[i];
        Object* body = w.find(std::string(c.root) + "/_BodyMain");
        Object* fill = bar->findChild("Frame/Fill");
        EXPECT_EQ(bar->parent(), nullptr) << c.root;
        EXPECT_EQ(fill->parent()->parent(), bar) << "the fill must sit two levels below the bar that vanishes";
        EXPECT_EQ(bar->GetComponent<hpBar>()->parnt.get(), body);
        EXPECT_NEAR(bar->angleZ(), 0, 1e-4f);
        EXPECT_EQ(fill->localScale(), glm::vec3(1, 1, 1));
        auto& received = w.find(c.root)->GetComponent<HudStatsStandIn>()->received;
        ASSERT_EQ(received.size(), 1u) << c.root;
        EXPECT_EQ(received[0].get(), fill);
        EXPECT_EQ(fill->findChild(hpBar::kInnerName)->GetComponent<SpriteRenderer>()->color, c.inner) << c.root;
        EXPECT_NE(fill->findChild("Shine")->GetComponent<SpriteRenderer>()->color, (Color{1, 0, 0, 1}))
            << "only the children named " << hpBar::kInnerName << " turn red";

        body->setPosition({-4, 3, 0});
        body->setAngleZ(-75);
        w.tw.frames(1);
        EXPECT_EQ(bar->position(), glm::vec3(-4, 3, 0));
        EXPECT_NEAR(bar->angleZ(), 0, 1e-4f) << "the bar never turns with the ragdoll";
    }
}

// The trailing bar eases toward the fill by frame time × 3 of the gap each frame, so a hit shows
// the lost health for a moment; a long frame lands it at once. It trails heals the same way.
TEST(HpBar, TrailingBarEasesTowardTheFill) {
    struct Case {
        float trailFrom, fill, dt;
        int frames;
    };
    const Case cases[] = {
        {1, 0.4f, 1 / 60.f, 1}, {1, 0.4f, 1 / 60.f, 30}, {1, 0.4f, 1 / 60.f, 180},
        {1, 0.4f, 0.5f, 1},     {0.2f, 1, 1 / 60.f, 20}, {0.6f, 0, 1 / 30.f, 10},
    };
    for (const Case& c : cases) {
        HudWorld w(fighterJson("HERO", false));
        w.load();
        w.tw.frames(1);
        Object* fill = w.find("HpBar/Frame/Fill");
        Object* trail = w.find("HpBar/Frame/Trail");
        ASSERT_NE(trail->GetComponent<lerpVector3>()->mainHpBar.get(), nullptr);
        trail->setLocalScale({c.trailFrom, 1, 1});
        fill->setLocalScale({c.fill, 1, 1});   // what the fighter's health does after a hit or a heal
        w.tw.frames(c.frames, c.dt);
        float keep = std::pow(1 - std::min(1.f, c.dt * 3), static_cast<float>(c.frames));
        EXPECT_NEAR(trail->localScale().x, c.fill + (c.trailFrom - c.fill) * keep, 1e-4f)
            << c.trailFrom << " -> " << c.fill << " after " << c.frames;
        EXPECT_FLOAT_EQ(trail->localScale().y, 1);
    }
}

// A number pops from 80 to 110 percent of the size it was made with, settles at 100 percent and
// fades out over 0.9 seconds, then is gone; the scene's template itself never moves.
TEST(DamageNumber, PopsSettlesFadesAndGoes) {
    struct Case {
        const char* templ;
        float madeWith;   // a critical hit makes its number 1.2 times larger before it starts
        float dt;
    };
    const Case cases[] = {{"dmgText", 1, 1 / 60.f}, {"dmgText", 1.2f, 1 / 60.f}, {"restoreHp", 1, 1 / 100.f},
                          {"restoreHp", 0.5f, 1 / 30.f}};
    for (const Case& c : cases) {
        HudWorld w(R"({"template": "hud/DamageText"}, {"template": "hud/HealText"})");
        w.load();
        w.tw.frames(1);
        Object* original = w.find(c.templ);
        ASSERT_NE(original, nullptr);
        Object& copy = w.world().Instantiate(*original, {2, 3.5f, 0}, glm::quat(1, 0, 0, 0));
        copy.GetComponent<TextMesh>()->text = "27";
        copy.setLocalScale(copy.localScale() * c.madeWith);
        copy.GetComponent<dmgTextEffect>()->setEnabled(true);
        ObjRef number(&copy);

        float peak = 0, seconds = 0, lastAlpha = 1;
        bool settled = false;
        while (number && seconds < 5) {
            w.tw.frames(1, c.dt);
            seconds += c.dt;
            if (!number) break;
            float x = number->localScale().x;
            float alpha = number->GetComponent<TextMesh>()->color.a;
            if (seconds <= c.dt * 1.01f) EXPECT_NEAR(x, 0.8f * c.madeWith + 1.5f * c.dt, 1e-4f) << "starts at 80 %";
            peak = std::max(peak, x);
            EXPECT_EQ(number->localScale(), glm::vec3(x, x, x)) << "grows evenly";
            if (alpha < 1) {
                settled = true;
                EXPECT_FLOAT_EQ(x, c.madeWith) << "fades at its own size";
            }
            EXPECT_LE(alpha, lastAlpha);
            lastAlpha = alpha;
        }
        EXPECT_TRUE(settled);
        EXPECT_NEAR(peak, 1.1f * c.madeWith, 1e-4f) << c.templ;
        // 0.3 of its size to grow at 1.5 per second, 0.1 to settle, then 0.9 seconds of fading.
        float lifetime = 0.9f + 0.4f * c.madeWith / 1.5f;
        EXPECT_NEAR(seconds, lifetime, 2 * c.dt + 1e-3f) << c.templ << " x" << c.madeWith;
        EXPECT_EQ(original->localScale(), glm::vec3(1, 1, 1));
        EXPECT_FLOAT_EQ(original->GetComponent<TextMesh>()->color.a, 1);
        EXPECT_FALSE(original->GetComponent<dmgTextEffect>()->enabled());
    }
}

// "LEVEL N" shows only in story levels, riding with the camera; every other battle (and a scene
// without a match controller) drops the banner before its first frame.
TEST(LevelBanner, ShowsTheStoryLevelOnlyInStoryMode) {
    struct Case {
        std::optional<bool> storyMode;   // none: no "_MainConfig" at all
        std::optional<std::string> levelText;
        std::optional<int> levelNumber;   // a hand-edited profile
        const char* shown;                // nullptr: no banner
    };
    const Case cases[] = {
        {true, "7", std::nullopt, "LEVEL 7"},        {true, "18", std::nullopt, "LEVEL 18"},
        {true, std::nullopt, 12, "LEVEL 12"},        {false, "7", std::nullopt, nullptr},
        {std::nullopt, "7", std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        std::string config = c.storyMode ? R"({"name": "_MainConfig", "components": [{"type": "MainConfig", "enabled": false,
                                               "StoryMode": )" + std::string(*c.storyMode ? "true" : "false") + "}]},"
                                         : "";
        HudWorld w(config + R"({"name": "Main Camera", "position": [3, 1, -10], "components": [{"type": "Camera"}]},
                              {"template": "hud/LevelBanner"})");
        if (c.levelText) w.prefs->setString("StoryLevel", *c.levelText);
        if (c.levelNumber) w.prefs->setInt("StoryLevel", *c.levelNumber);
        w.load();
        w.tw.frames(2);
        Object* banner = w.find("levelTextNum");
        if (!c.shown) {
            EXPECT_EQ(banner, nullptr) << "a banner outside story mode";
            continue;
        }
        ASSERT_NE(banner, nullptr);
        Object* cam = w.find("Main Camera");
        EXPECT_EQ(banner->parent(), cam);
        EXPECT_EQ(banner->localPosition(), glm::vec3(0, 0, 0));
        EXPECT_EQ(banner->findChild("Text")->GetComponent<TextMesh>()->text, c.shown);
        cam->setPosition({-6, 2, -10});
        EXPECT_EQ(banner->position(), glm::vec3(-6, 2, -10)) << "it rides with the camera";
    }
}

// A limb is put on its anchor every frame; a line's two points sit on its two objects, and an end
// whose object is gone stays where it was.
TEST(RagdollHelpers, LimbsStayAtTheirAnchorsAndLinesJoinTheirEnds) {
    HudWorld w(R"({"name": "Body", "children": [{"name": "Pivot", "position": [0.5, 1]}]},
                 {"name": "Limb", "components": [{"type": "bodyPointFix", "pivot": "Body/Pivot"}]},
                 {"name": "A"}, {"name": "B"},
                 {"name": "Rope", "components": [{"type": "LineRenderer"}, {"type": "lineRenderPivots", "a": "A", "b": "B"}]})");
    w.load();
    struct Case {
        glm::vec3 body;
        float bodyAngle;
        glm::vec3 limb;
    };
    const Case limbCases[] = {
        {{0, 0, 0}, 0, {0.5f, 1, 0}}, {{3, 4, 0}, 0, {3.5f, 5, 0}}, {{0, 0, 0}, 90, {-1, 0.5f, 0}}, {{-2, 1, 0}, 180, {-2.5f, 0, 0}}};
    for (const Case& c : limbCases) {
        w.find("Body")->setPosition(c.body);
        w.find("Body")->setAngleZ(c.bodyAngle);
        w.tw.frames(1);
        glm::vec3 p = w.find("Limb")->position();
        EXPECT_NEAR(p.x, c.limb.x, 1e-4f);
        EXPECT_NEAR(p.y, c.limb.y, 1e-4f);
    }

    struct LineCase {
        glm::vec3 a, b;
        bool destroyB;
        glm::vec3 p0, p1;
    };
    const LineCase lineCases[] = {
        {{1, 2, 0}, {-3, 4, 0}, false, {1, 2, 0}, {-3, 4, 0}},
        {{0, 0, 0}, {5, 5, 0}, false, {0, 0, 0}, {5, 5, 0}},
        {{7, -1, 0}, {9, 9, 0}, true, {7, -1, 0}, {5, 5, 0}},   // B went before it could move
    };
    auto* line = w.find("Rope")->GetComponent<LineRenderer>();
    for (const LineCase& c : lineCases) {
        w.find("A")->setPosition(c.a);
        if (c.destroyB) w.world().Destroy(w.find("B"));
        else w.find("B")->setPosition(c.b);
        w.tw.frames(2);
        ASSERT_EQ(line->positions.size(), 2u);
        EXPECT_EQ(line->positions[0], c.p0);
        EXPECT_EQ(line->positions[1], c.p1);
    }
}

}  // namespace

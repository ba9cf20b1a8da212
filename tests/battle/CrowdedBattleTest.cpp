// A battle of five: the opponents are told apart at a glance and their health bars never pile up
// into one unreadable stack.

#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "battle/hpBar.h"
#include "battle/hpBarStack.h"
#include "engine/core/TypeRegistry.h"
#include "engine/content/ContentDb.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Runtime.h"
#include "game/GameComponents.h"
#include "opponents/arrowEnemy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace tb;

namespace {

// Two bars overlap only if their centres are closer than a full bar size on both axes. The small
// margin keeps bars that stand exactly edge to edge from counting as overlapping.
bool touch(glm::vec2 a, glm::vec2 b, glm::vec2 size) {
    return std::abs(a.x - b.x) < size.x - 1e-4f && std::abs(a.y - b.y) < size.y - 1e-4f;
}

// A bar in a stack stands one height plus the gap, 0.68, above the one below it. In the second
// overlap row the lower bar stays at 1, so the upper must reach 1.68 and is lifted by 0.48 from
// 1.2. The heap of five is stacked from the lowest up, to 0, 0.68, 1.36, 2.04 and 2.72.
TEST(hpBarStack, BarsThatWouldCoverEachOtherStandInAStack) {
    const glm::vec2 size{2.8f, 0.6f};
    const float gap = 0.08f;
    struct Case {
        const char* what;
        std::vector<glm::vec2> at;
        std::vector<float> lift;
        // Lifts already drawn decide the order. With 0 and 0.68 shown, the second bar stays on top
        // although its fighter is now lower, and needs 0.1 + 0.68 = 0.78. Left empty, the lowest
        // goes first and the other bar is lifted by 0.58.
        std::vector<float> shown = {};   // the lifts drawn now
    } cases[] = {
        {"apart", {{-5, 0}, {5, 0}, {0, 3}}, {0, 0, 0}},
        {"side by side, just clear", {{0, 0}, {2.9f, 0}}, {0, 0}},
        {"one over the other", {{0, 1}, {0.5f, 1.2f}}, {0, 0.48f}},
        {"five in a heap, lowest first", {{0, 0.2f}, {0.1f, 0}, {-0.2f, 0.1f}, {0.3f, 0.3f}, {0, 0.05f}},
         {1.84f, 0, 1.26f, 2.42f, 0.63f}},
        {"a far bar stays down", {{0, 0}, {0, 0}, {9, 0}}, {0, 0.68f, 0}},
        {"a stack keeps its order as the fighters jostle", {{0, 0.1f}, {0, 0}}, {0, 0.78f}, {0, 0.68f}},
        {"a new stack starts from the lowest", {{0, 0.1f}, {0, 0}}, {0.58f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> lift = hpBarStack::lifts(c.at, size, gap, c.shown);
        ASSERT_EQ(lift.size(), c.lift.size());
        for (size_t i = 0; i < lift.size(); ++i) EXPECT_NEAR(lift[i], c.lift[i], 1e-4f) << i;
        // Checks the goal itself apart from the expected numbers: once lifted, no pair of bars may
        // overlap.
        for (size_t i = 0; i < lift.size(); ++i)
            for (size_t j = i + 1; j < lift.size(); ++j)
                EXPECT_FALSE(touch(c.at[i] + glm::vec2(0, lift[i]), c.at[j] + glm::vec2(0, lift[j]), size))
                    << i << " and " << j;
    }
}

// Runs a real battle scene from the source content without drawing. The component types are
// registered before the Runtime is made and the scene loaded.
struct ShippedBattle {
    std::unique_ptr<Runtime> rt;
    explicit ShippedBattle(const std::string& scene) {
        registerGameComponents(TypeRegistry::global());
        RuntimeOptions o;
        o.contentDir = TB_SOURCE_CONTENT_DIR;
        o.draw = false;
        rt = std::make_unique<Runtime>(o);
        EXPECT_TRUE(rt->world().LoadSceneNow(scene));
    }
    World& world() { return rt->world(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt->frame(1 / 60.f);
    }
    Object& find(const std::string& path) {
        Object* o = world().FindAny(path);
        EXPECT_TRUE(o) << path;
        // A missing object has already failed the test above. Returning the config object instead
        // keeps the reference valid, so the remaining checks can still run; the scene must have a
        // _MainConfig for that.
        return o ? *o : *world().FindAny("_MainConfig");
    }
    static Color colorOf(Object* o) {
        auto* sprite = o ? o->GetComponent<SpriteRenderer>() : nullptr;
        return sprite ? sprite->color : Color{0, 0, 0, 0};
    }
    // The colour of an opponent's shirt, the frame of its bar and its pointer.
    struct Marks {
        Color shirt, frame, pointer;
    };
    // Gathers the three colours from different places: the shirt from the body's sprite, the frame
    // from the Border beside the health bar, the pointer from the first child of the arrow. A mark
    // that isn't found stays at its default colour.
    Marks marksOf(const std::string& enemy) {
        Object& body = find(enemy + "/_BodyMain");
        Marks m{colorOf(&body), {}, {}};
        if (auto* stats = find(enemy).GetComponent<Stats>(); stats && stats->hpBar)
            m.frame = colorOf(stats->hpBar->parent()->findChild("Border"));
        // The link runs from the arrow to its bot and not back, so the whole scene is searched for
        // the arrow whose parentBot is this body.
        for (Object* o : world().sceneOrder())
            if (auto* p = o->GetComponent<arrowEnemy>(); p && p->parentBot.get() == &body) m.pointer = colorOf(o->child(0));
        return m;
    }
};

// Compares with a small tolerance and leaves alpha out, so two marks that differ only in
// transparency count as the same colour.
bool same(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
}

// Each of the four opponents wears its own colour on shirt, bar frame and pointer, and keeps it
// while the others fall; a lone opponent keeps the plain enemy look.
TEST(OpponentMarks, EachOpponentOfACrowdedBattleHasAColourOfItsOwn) {
    for (const char* scene : {"1multiplayer5", "3multiplayer5nw"}) {
        SCOPED_TRACE(scene);
        ShippedBattle b(scene);
        b.frames(3);
        std::vector<ShippedBattle::Marks> marks;
        for (int i = 1; i <= 4; ++i) marks.push_back(b.marksOf("Enemy" + std::to_string(i)));
        for (size_t i = 0; i < marks.size(); ++i) {
            EXPECT_TRUE(same(marks[i].shirt, marks[i].frame) && same(marks[i].shirt, marks[i].pointer)) << "Enemy" << i + 1;
            // Comparing shirts is enough here, because frame and pointer were just found equal to
            // the shirt.
            for (size_t j = i + 1; j < marks.size(); ++j) EXPECT_FALSE(same(marks[i].shirt, marks[j].shirt)) << i << " " << j;
        }
        // Brings down the first opponent and lets half a second pass. The others must keep the
        // colours noted before, Enemy2 being at index 1 of marks.
        b.find("Enemy1").GetComponent<Stats>()->DoDamage(999, 1);
        b.frames(30);
        for (int i = 2; i <= 4; ++i) EXPECT_TRUE(same(b.marksOf("Enemy" + std::to_string(i)).shirt, marks[size_t(i - 1)].shirt));
    }
    ShippedBattle lone("1multiplayer1v1");
    lone.frames(3);
    const ShippedBattle::Marks m = lone.marksOf("Enemy1");
    EXPECT_FALSE(same(m.shirt, m.frame));   // the bar keeps its dark frame
}

// Five fighters in one heap: their bars, lifted into a stack, cover none of each other.
TEST(hpBarStack, TheBarsOfAHeapOfFightersStayReadable) {
    ShippedBattle b("2multiplayer5");
    b.frames(2);
    const char* fighters[] = {"HERO", "Enemy1", "Enemy2", "Enemy3", "Enemy4"};
    for (int frame = 0; frame < 40; ++frame) {
        // The bodies are put back in every frame, at heights cycling through 0, 0.1 and 0.2, so
        // they stay heaped while their order by height is disturbed.
        for (const char* f : fighters) b.find(std::string(f) + "/_BodyMain").setPosition({1, 0.1f * float(frame % 3), 0});
        b.frames(1);
    }
    std::vector<glm::vec2> at;
    for (const char* f : fighters)
        if (auto* stats = b.find(f).GetComponent<Stats>(); stats && stats->hpBar)
            at.emplace_back(stats->hpBar->parent()->position());
    // A fighter without a bar was skipped above, so the count has to be checked before the pairs
    // mean anything.
    ASSERT_EQ(at.size(), 5u);
    const glm::vec2 size = b.find("fightersHud").GetComponent<hpBarStack>()->barSize;
    for (size_t i = 0; i < at.size(); ++i)
        for (size_t j = i + 1; j < at.size(); ++j) EXPECT_FALSE(touch(at[i], at[j], size)) << fighters[i] << " and " << fighters[j];
}

// Fighters join and fall in the middle of a heap: a newcomer's bar takes a place of its own in
// the stack, and a fallen fighter's bar leaves no hole for the bars that stood above it.
TEST(hpBarStack, BarsThatComeAndGoMidFightKeepTheStackTight) {
    ShippedBattle b("2multiplayer5");
    b.frames(2);
    World& w = b.world();
    const char* botFighter = "opponents/BotFighter";
    Object& newcomer = w.Instantiate(TemplateRef{botFighter, w.content()->findTemplate(botFighter)}, {1, 0, 0}, {});
    // References are kept instead of plain pointers, since a fallen fighter may vanish while the
    // list is still in use; the lambdas below test each one before using it.
    std::vector<ObjRef> fighters;
    for (const char* f : {"HERO", "Enemy1", "Enemy2", "Enemy3", "Enemy4"}) fighters.emplace_back(&b.find(f));
    fighters.emplace_back(&newcomer);
    auto heap = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            for (const ObjRef& f : fighters)
                if (Object* body = f ? f->findChild("_BodyMain") : nullptr) body->setPosition({1, 0.1f * float(frame % 3), 0});
            b.frames(1);
        }
    };
    struct Bar {
        Object* fighter;
        glm::vec2 at;
    };
    auto bars = [&] {
        std::vector<Bar> out;
        for (const ObjRef& f : fighters)
            if (auto* stats = f ? f->GetComponent<Stats>() : nullptr; stats && stats->hpBar)
                out.push_back({f.get(), glm::vec2(stats->hpBar->parent()->position())});
        return out;
    };
    const glm::vec2 size = b.find("fightersHud").GetComponent<hpBarStack>()->barSize;
    const float gap = b.find("fightersHud").GetComponent<hpBarStack>()->gap;
    // A stack is tight if no two bars overlap and each one either is at the lowest height or
    // stands one bar height plus the gap above another. A failed count leaves only this lambda,
    // and the test goes on.
    auto expectATightStack = [&](size_t count) {
        const std::vector<Bar> now = bars();
        ASSERT_EQ(now.size(), count);
        float lowest = now[0].at.y;
        for (const Bar& bar : now) lowest = std::min(lowest, bar.at.y);
        for (size_t i = 0; i < now.size(); ++i) {
            bool resting = now[i].at.y < lowest + 0.05f;
            for (size_t j = 0; j < now.size(); ++j) {
                if (i == j) continue;
                // The pair is tested for overlap in one direction only, so that it is reported
                // once, while the search for a supporting bar needs both.
                EXPECT_FALSE(j > i && touch(now[i].at, now[j].at, size)) << i << " and " << j;
                const float above = now[i].at.y - now[j].at.y;
                if (std::abs(now[i].at.x - now[j].at.x) < size.x + gap && std::abs(above - size.y - gap) < 0.05f)
                    resting = true;
            }
            EXPECT_TRUE(resting) << "bar " << i << " floats at " << now[i].at.y - lowest << " above the lowest";
        }
    };
    heap(40);
    expectATightStack(6);

    // The lowest opponent's bar goes, and all the bars it held up come down.
    std::vector<Bar> before = bars();
    // Picks the opponent with the lowest bar. The hero is left out, as this part is about an
    // opponent falling.
    Object* fallen = nullptr;
    float fallenY = 0;
    for (const Bar& bar : before)
        if (bar.fighter != fighters[0].get() && (!fallen || bar.at.y < fallenY)) {
            fallen = bar.fighter;
            fallenY = bar.at.y;
        }
    int above = 0;
    // Counts the bars that stand higher than the chosen one. With none above it, its fall would
    // leave no hole and the check after it would prove nothing.
    for (const Bar& bar : before) above += bar.at.y > fallenY + 0.05f;
    ASSERT_GT(above, 0);
    fallen->GetComponent<Stats>()->DoDamage(999, 1);
    // The remaining fighters are kept in the heap for 40 more frames, which gives the bars time to
    // come down before five are expected in a tight stack.
    heap(40);
    expectATightStack(5);
}

}  // namespace

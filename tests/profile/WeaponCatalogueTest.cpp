// The weapon catalogue as the game ships it, and the content rule that keeps any catalogue usable.

#include "battle/WeaponMain.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/ContentCheck.h"
#include "engine/runtime/Runtime.h"
#include "game/GameComponents.h"
#include "profile/WeaponCollector.h"
#include "tests/support/TestContent.h"

#include "tests/support/GameRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tb;

namespace {

// The scene that shows the whole catalogue; it includes the same piece as the battles and the menu.
constexpr const char* kGallery = "WeaponGallery";

// ShippedCatalogue::last turns a `last` of -1 into the final index, so with 32 entries the
// legendary range runs from 25 to 31 and grows when weapons are appended.
struct Tier {
    const char* name;
    int first, last;  // catalogue indexes, both included; -1: up to the end
};
// Keep the ranges in rising order and without gaps. The tier test compares each range with the
// next one, and the effects test takes kTiers[1].first, here 15, as the first index above common.
// An index left out of the ranges would escape the comparison of damage and price.
constexpr Tier kTiers[] = {{"common", 0, 14}, {"rare", 15, 20}, {"epic", 21, 24}, {"legendary", 25, -1}};

// Loads the gallery for each test and makes one copy of each catalogue entry, so that weapons[i]
// is the copy of catalogue->Weapons[i]. Tests rely on that shared index to compare an entry, its
// copy and its price.
class ShippedCatalogue : public ::testing::Test {
protected:
    // A failed ASSERT here also keeps the test body from running, so the tests can use the
    // catalogue and the copies without checking them for null again.
    void SetUp() override {
        rt = test::makeGameRuntime();
        ASSERT_TRUE(rt->world().LoadSceneNow(kGallery));
        catalogue = WeaponCollector::find(rt->world());
        ASSERT_NE(catalogue, nullptr);
        // Copies are placed 5 units apart, starting at height 40: entry 0 at 40, entry 3 at 55.
        // The fixture does not step the runtime afterwards, so the tests look at the copies as
        // they were made.
        for (int i = 0; i < catalogue->size(); ++i) {
            Object* o = rt->world().Instantiate(catalogue->Weapons[static_cast<size_t>(i)],
                                                {0, 40.f + 5 * i, 0}, glm::quat(1, 0, 0, 0));
            ASSERT_NE(o, nullptr) << "entry " << i;
            weapons.push_back(o);
        }
    }
    // The result is an inclusive index, so loops over a tier must use <=. For the open range and
    // 32 entries it gives 31.
    int last(const Tier& t) const { return t.last < 0 ? catalogue->size() - 1 : t.last; }
    // The entry must have a WeaponMain, because the component pointer is dereferenced directly.
    // EveryEntryHasTheWeaponLayout asserts that component by itself before reading it.
    const WeaponMain& stats(int i) const {
        return *weapons[static_cast<size_t>(i)]->GetComponent<WeaponMain>();
    }

    // Owns the world the two members below point into. They are plain pointers and own nothing, so
    // they can be used only while this runtime lives.
    std::unique_ptr<Runtime> rt;
    WeaponCollector* catalogue = nullptr;
    std::vector<Object*> weapons;
};

// The screens read an entry without making it in the scene: the same name, numbers and picture
// as a copy has before it starts.
TEST_F(ShippedCatalogue, AnEntryReadsAsACopyOfItBeforeItStarts) {
    for (int i = 0; i < catalogue->size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        auto entry = catalogue->entry(i);
        // Has to be an ASSERT, as the lines below dereference the entry.
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->weaponName, stats(i).weaponName);
        EXPECT_EQ(entry->stats, stats(i).statistics());
        EXPECT_EQ(entry->picture, weapons[static_cast<size_t>(i)]->findChild("weap2")->GetComponent<SpriteRenderer>()->sprite);
        // A second read must give equal statistics, which shows that reading an entry does not
        // change what the next read returns.
        EXPECT_EQ(catalogue->entry(i)->stats, entry->stats) << "read again";
    }
    // The valid indexes are 0 to size() - 1. The nearest index on either side must give an empty
    // result, not a neighbouring entry.
    EXPECT_FALSE(catalogue->entry(-1));
    EXPECT_FALSE(catalogue->entry(catalogue->size()));
}

TEST_F(ShippedCatalogue, EveryEntryHasTheWeaponLayout) {
    // With 32 entries the last index is 31, which also keeps the legendary range, starting at 25,
    // from being empty.
    EXPECT_GE(catalogue->size(), 32);
    // Prices and weapons are parallel lists joined by index, so a length mismatch would leave a
    // weapon without a price or a price without a weapon.
    EXPECT_EQ(catalogue->weaponPrice.size(), catalogue->Weapons.size());
    for (int i = 0; i < catalogue->size(); ++i) {
        Object& w = *weapons[static_cast<size_t>(i)];
        SCOPED_TRACE("entry " + std::to_string(i) + " " + w.name());
        ASSERT_NE(w.GetComponent<WeaponMain>(), nullptr);
        EXPECT_FALSE(w.GetComponent<WeaponMain>()->weaponName.empty());
        auto* body = w.GetComponent<Rigidbody2D>();
        ASSERT_NE(body, nullptr);
        EXPECT_GT(body->mass, 0);
        // This is the same 0.001 floor that WeaponRecordTest expects when a record's bonuses lower
        // the drag, so a shipped weapon already starts within the range that bonuses keep.
        EXPECT_GE(body->linearDrag, 0.001f);
        EXPECT_NE(w.GetComponent<Collider2D>(), nullptr);
        auto* rope = w.GetComponent<DistanceJoint2D>();
        ASSERT_NE(rope, nullptr);
        EXPECT_FALSE(rope->enabled()) << "a weapon starts free; the rope is tied when it is picked up";
        auto* line = w.GetComponent<LineRenderer>();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->positions.size(), 2u);
        ASSERT_NE(w.GetComponent<AudioSource>(), nullptr);
        EXPECT_TRUE(w.GetComponent<AudioSource>()->clip);
        EXPECT_EQ(w.layer, layerFromName("Weapon"));

        Object* picture = w.findChild("weap2");
        ASSERT_NE(picture, nullptr);
        // Finding the child is not enough: it must hang directly under the weapon. The content
        // rule likewise refuses a "weap2" that sits deeper.
        EXPECT_EQ(picture->parent(), &w);
        ASSERT_NE(picture->GetComponent<SpriteRenderer>(), nullptr);
        EXPECT_TRUE(picture->GetComponent<SpriteRenderer>()->sprite);
        Object* marker = w.findChild("freeWeapon");
        ASSERT_NE(marker, nullptr);
        // The marker's own flag is tested, so it must be switched off itself and not merely hidden
        // through an inactive parent. The same holds for the hit effect below.
        EXPECT_FALSE(marker->activeSelf());
        Object* effect = w.findChild("effectHitWeapon");
        ASSERT_NE(effect, nullptr);
        EXPECT_FALSE(effect->activeSelf());
        EXPECT_NE(effect->GetComponent<ParticleEmitter>(), nullptr);
    }
}

TEST_F(ShippedCatalogue, EveryWeaponHasItsOwnPictureAndName) {
    std::vector<std::string> sprites, names;
    for (Object* w : weapons) {
        sprites.push_back(w->findChild("weap2")->GetComponent<SpriteRenderer>()->sprite.name);
        names.push_back(w->GetComponent<WeaponMain>()->weaponName);
    }
    for (auto* list : {&sprites, &names}) {
        // Sorting brings equal strings together, so adjacent_find detects a repeat wherever the
        // two weapons stand in the catalogue. The dereference in the message runs only when the
        // check fails, that is, when a repeat was found and the iterator is not end().
        std::sort(list->begin(), list->end());
        EXPECT_EQ(std::adjacent_find(list->begin(), list->end()), list->end())
            << "repeated: " << *std::adjacent_find(list->begin(), list->end());
    }
}

// The index ranges that shops, chests and bots draw from decide the tier, so every later range
// must out-hit and out-price every earlier one.
TEST_F(ShippedCatalogue, TiersRiseInDamageAndPriceAlongTheIndexRanges) {
    // Four tiers give three neighbouring pairs. Comparing neighbours is enough: if the dearest
    // common weapon costs less than the cheapest rare one, and the dearest rare one less than the
    // cheapest epic one, common is below epic as well.
    for (size_t t = 0; t + 1 < std::size(kTiers); ++t) {
        const Tier& lo = kTiers[t];
        const Tier& hi = kTiers[t + 1];
        // The maxima start low and the minima start high so that the first entry of each range
        // replaces them. An empty upper range would leave the minima at these huge values and pass
        // without comparing anything.
        float maxDamage = 0, minDamage = 1e9f;
        int maxPrice = 0, minPrice = INT32_MAX;
        for (int i = lo.first; i <= last(lo); ++i) {
            maxDamage = std::max(maxDamage, stats(i).damage);
            maxPrice = std::max(maxPrice, catalogue->weaponPrice[static_cast<size_t>(i)]);
        }
        for (int i = hi.first; i <= last(hi); ++i) {
            minDamage = std::min(minDamage, stats(i).damage);
            minPrice = std::min(minPrice, catalogue->weaponPrice[static_cast<size_t>(i)]);
        }
        // Both comparisons are strict: a rare weapon that hits for 20 and an epic one that also
        // hits for 20 would fail.
        EXPECT_LT(maxDamage, minDamage) << lo.name << " against " << hi.name;
        EXPECT_LT(maxPrice, minPrice) << lo.name << " against " << hi.name;
    }
    for (int p : catalogue->weaponPrice) EXPECT_GT(p, 0);
}

// Each element effect shows up on some weapon, and never on a common one.
TEST_F(ShippedCatalogue, ElementEffectsAppearAboveTheCommonTier) {
    // Each row pairs a label for the failure message with a test on the weapon's numbers. The
    // limits are strict, so a stun coefficient of exactly 1.5 or a disarm chance of exactly 15
    // does not count.
    const struct {
        const char* effect;
        bool (*has)(const WeaponMain&);
    } effects[] = {
        {"burn", [](const WeaponMain& w) { return w.fireDamage > 0; }},
        {"hard stun", [](const WeaponMain& w) { return w.stunCoeficient > 1.5f; }},
        {"frequent disarm", [](const WeaponMain& w) { return w.chanceDisarm > 15; }},
    };
    for (auto& e : effects) {
        int count = 0;
        for (int i = 0; i < catalogue->size(); ++i)
            if (e.has(stats(i))) {
                ++count;
                // Index 14 is the last common entry and fails here, while 15 is the first that may
                // carry the effect.
                EXPECT_GE(i, kTiers[1].first) << e.effect << " on common entry " << i;
            }
        // One weapon is not enough: each effect must be on at least two.
        EXPECT_GE(count, 2) << e.effect;
    }
}

TEST(WeaponContent, ShippedContentChecksClean) {
    // Content names its components by type string, so the component types are registered before
    // the check runs. Each content test does this itself and therefore does not depend on another
    // test having run first.
    registerGameComponents(TypeRegistry::global());
    auto problems = checkContent(TB_SOURCE_CONTENT_DIR);
    std::string all;
    for (auto& p : problems) all += p.toString() + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

// The rule on WeaponCollector refuses catalogues the game cannot use, naming the piece and the
// field. A good entry is written once; each case changes one thing.
TEST(WeaponContent, CatalogueRuleRefusesUnusableCatalogues) {
    registerGameComponents(TypeRegistry::global());
    // Holds just the parts the rule asks for: a WeaponMain, a Rigidbody2D and a direct child
    // "weap2" with a sprite. The bad templates below each break one of them.
    const char* goodWeapon =
        R"({"template": "weapons/Good", "object": {"name": "Good", "components": [{"type": "WeaponMain"},
            {"type": "Rigidbody2D"}], "children": [{"name": "weap2", "components": [
            {"type": "SpriteRenderer", "sprite": "pic"}]}]}})";
    // One row per fault, with the place and a part of the message the checker must report. Lengths
    // bracket the minimum: 24 weapons are refused, while 25 are used wherever another fault is
    // tested.
    const struct {
        const char* what;
        int entries;
        int prices;
        const char* badTemplate;  // replaces entry 3 when set
        const char* pointer;
        const char* message;
        // Comes last with a default, so only the price case has to give it: -5 there must yield
        // "entry 3 costs -5 gems".
        int priceOf3 = 10;
    } cases[] = {
        {"too short", 24, 24, nullptr, "/objects/0/components/0/Weapons", "24 weapons"},
        {"prices missing", 25, 20, nullptr, "/objects/0/components/0/weaponPrice",
         "20 prices for 25 weapons"},
        {"a price that would pay", 25, 25, nullptr, "/objects/0/components/0/weaponPrice/3",
         "entry 3 costs -5 gems", -5},
        {"no WeaponMain", 25, 25,
         R"({"template": "weapons/Bad", "object": {"name": "Bad", "components": [{"type": "Rigidbody2D"}],
             "children": [{"name": "weap2", "components": [{"type": "SpriteRenderer", "sprite": "pic"}]}]}})",
         "/objects/0/components/0/Weapons/3", "has no WeaponMain"},
        {"no body", 25, 25,
         R"({"template": "weapons/Bad", "object": {"name": "Bad", "components": [{"type": "WeaponMain"}],
             "children": [{"name": "weap2", "components": [{"type": "SpriteRenderer", "sprite": "pic"}]}]}})",
         "/objects/0/components/0/Weapons/3", "has no Rigidbody2D"},
        {"picture too deep", 25, 25,
         R"({"template": "weapons/Bad", "object": {"name": "Bad", "components": [{"type": "WeaponMain"},
             {"type": "Rigidbody2D"}], "children": [{"name": "Grip", "children": [{"name": "weap2",
             "components": [
             {"type": "SpriteRenderer", "sprite": "pic"}]}]}]}})",
         "/objects/0/components/0/Weapons/3", "no direct child \"weap2\""},
        {"picture without sprite", 25, 25,
         R"({"template": "weapons/Bad", "object": {"name": "Bad", "components": [{"type": "WeaponMain"},
             {"type": "Rigidbody2D"}], "children": [{"name": "weap2", "components": [
             {"type": "SpriteRenderer"}]}]}})",
         "/objects/0/components/0/Weapons/3", "without a sprite"},
    };
    for (auto& c : cases) {
        // A new directory for each case keeps a Bad.json written by one case out of the next.
        test::TempDir dir;
        dir.write("sprites/pic.json", R"({"size": [4, 4], "pixelsPerUnit": 4, "shapes": [
            {"type": "rect", "x": 0, "y": 0, "w": 4, "h": 4, "fill": "#fff"}]})");
        dir.write("templates/weapons/Good.json", goodWeapon);
        if (c.badTemplate) dir.write("templates/weapons/Bad.json", c.badTemplate);
        nlohmann::json weapons = nlohmann::json::array(), prices = nlohmann::json::array();
        // Only entry 3 uses the bad template, so the expected pointer ends in /Weapons/3 and shows
        // that the checker names the exact entry.
        for (int i = 0; i < c.entries; ++i)
            weapons.push_back({{"template", c.badTemplate && i == 3 ? "weapons/Bad" : "weapons/Good"}});
        for (int i = 0; i < c.prices; ++i) prices.push_back(i == 3 ? c.priceOf3 : 10);
        // The collector is the first component of the first object, which gives the pointer prefix
        // /objects/0/components/0. Moving it or adding an object before it would change the
        // pointers expected above.
        nlohmann::json piece = {
            {"objects",
             {{{"name", "_WeaponCollector"},
               {"components",
                {{{"type", "WeaponCollector"}, {"Weapons", weapons}, {"weaponPrice", prices}}}}}}}};
        dir.write("pieces/collector.json", piece.dump());
        // Two scenes share the piece: its fault is reported once.
        dir.write("scenes/A.json", R"({"scene": "A", "include": ["collector"], "objects": []})");
        dir.write("scenes/B.json", R"({"scene": "B", "include": ["collector"], "objects": []})");

        auto problems = checkContent(dir.path().string());
        int found = 0;
        std::string all;
        for (auto& p : problems) {
            all += p.toString() + "\n";
            // File, pointer and message must all match in the same problem. Other problems do not
            // fail the case, but they appear in its output.
            if (p.file.find("collector.json") != std::string::npos && p.pointer == c.pointer &&
                p.message.find(c.message) != std::string::npos)
                ++found;
        }
        // Zero means that the fault was missed, and two that it was reported again for the second
        // scene.
        EXPECT_EQ(found, 1) << c.what << ": got\n" << all;
    }
}

// The counterpart of the refusals above: a catalogue of 25 entries must pass without a single
// problem. All entries come from one template, so the rule must also accept repeated weapons.
TEST(WeaponContent, GoodCatalogueInAPieceChecksClean) {
    registerGameComponents(TypeRegistry::global());
    test::TempDir dir;
    dir.write("sprites/pic.json", R"({"size": [4, 4], "pixelsPerUnit": 4, "shapes": [
        {"type": "rect", "x": 0, "y": 0, "w": 4, "h": 4, "fill": "#fff"}]})");
    dir.write(
        "templates/weapons/Good.json",
        R"({"template": "weapons/Good", "object": {"name": "Good", "components": [{"type": "WeaponMain"},
                  {"type": "Rigidbody2D"}], "children": [{"name": "weap2", "components": [
                  {"type": "SpriteRenderer", "sprite": "pic"}]}]}})");
    // Scene objects can be entries too.
    nlohmann::json weapons = nlohmann::json::array(), prices = nlohmann::json::array();
    for (int i = 0; i < 25; ++i) {
        // Entry 0 names an object of the same scene by a plain string, while the other 24 refer to
        // the template.
        weapons.push_back(i == 0 ? nlohmann::json("Loose") : nlohmann::json{{"template", "weapons/Good"}});
        // Prices run from 5 to 29, one for each entry and all positive.
        prices.push_back(5 + i);
    }
    nlohmann::json scene = {
        {"scene", "S"},
        {"objects",
         {{{"name", "Loose"}, {"template", "weapons/Good"}},
          {{"name", "_WeaponCollector"},
           {"components", {{{"type", "WeaponCollector"}, {"Weapons", weapons}, {"weaponPrice", prices}}}}}}}};
    dir.write("scenes/S.json", scene.dump());
    auto problems = checkContent(dir.path().string());
    std::string all;
    for (auto& p : problems) all += p.toString() + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

}  // namespace

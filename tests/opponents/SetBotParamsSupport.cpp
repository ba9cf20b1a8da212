/*
 * Supplies the two tools the bot set-up tests share. checkSpread runs a planning function under
 * many fixed seeds and compares the range of each drawn field with what a table row expects,
 * reading fields through fieldValue. BotWorld writes a small content folder with weapon and skin
 * catalogues, then loads it as a scene in which set-ups act on real fighters. Its profile store
 * exists from construction, so a test writes its keys first and calls start afterwards.
 */
#include "tests/opponents/SetBotParamsTest.h"

#include "battle/WeaponMain.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace tb::test {

using json = nlohmann::json;

// The names are indexed by the enum's value, so their order must match SetupField; a new field
// needs its name at the same place.
const char* fieldName(SetupField f) {
    static const char* names[] = {"difficult", "weapon",       "skin",       "strength",     "hp",
                                  "damage",    "chanceDisarm", "chanceCrit", "critDamage",   "stunCoeficient",
                                  "lifeSteal", "fireDamage",   "stunResist", "chanceRevive", "regenHp"};
    return names[static_cast<int>(f)];
}

// Brings whole and real fields to one type so that checkSpread can treat them alike. The final
// return is reached just for a value outside the enum.
float fieldValue(const BotSetup& s, SetupField f) {
    switch (f) {
        case SetupField::Difficult:
            return static_cast<float>(s.difficult);
        case SetupField::Weapon:
            return static_cast<float>(s.weapon);
        case SetupField::Skin:
            return static_cast<float>(s.skin);
        case SetupField::Strength:
            return static_cast<float>(s.strength);
        case SetupField::Hp:
            return s.hp;
        case SetupField::Damage:
            return s.bonus.damage;
        case SetupField::Disarm:
            return s.bonus.chanceDisarm;
        case SetupField::Crit:
            return s.bonus.chanceCrit;
        case SetupField::CritDamage:
            return s.bonus.critDamage;
        case SetupField::Stun:
            return s.bonus.stunCoeficient;
        case SetupField::LifeSteal:
            return s.bonus.lifeSteal;
        case SetupField::Fire:
            return s.bonus.fireDamage;
        case SetupField::StunResist:
            return s.stunResist;
        case SetupField::Revive:
            return s.chanceRevive;
        case SetupField::Regen:
            return s.regenHp;
    }
    return 0;
}

void checkSpread(const std::string& label, const std::function<BotSetup(Random&)>& plan, bool bonus,
                 const std::vector<Expect>& expect) {
    // Enough draws for a whole-number field to hit both ends of its range. The seeds are fixed (1,
    // 7920, 15839 and so on), so a failure repeats on the next run.
    constexpr int kDraws = 600;
    std::vector<BotSetup> draws;
    for (int seed = 0; seed < kDraws; ++seed) {
        Random r(static_cast<uint64_t>(seed) * 7919 + 1);
        draws.push_back(plan(r));
    }
    for (const Expect& e : expect) {
        float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
        int set = 0;
        for (const BotSetup& s : draws) {
            float v = fieldValue(s, e.field);
            // A fire damage of 0 means the draw set none. Counting it would pull the minimum to 0
            // and hide the real lower end.
            if (e.field == SetupField::Fire && v == 0) continue;
            ++set;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        SCOPED_TRACE(label + ": " + fieldName(e.field));
        if (e.field == SetupField::Fire) {
            // One draw in four of 600 is 150, and the margin of 60 accepts 91 to 209.
            EXPECT_GT(set, kDraws / 4 - 60);
            EXPECT_LT(set, kDraws / 4 + 60);
        }
        // With no values, lo and hi would still hold their starting extremes and the checks below
        // would mean nothing.
        ASSERT_GT(set, 0);
        if (e.wholeNumbers) {
            // Exact on both sides: a row expecting 1 to 3 fails if 3 is never drawn, and also if a
            // 4 is.
            EXPECT_EQ(lo, e.lo);
            EXPECT_EQ(hi, e.hi);
        } else {
            EXPECT_GE(lo, e.lo - 1e-4f);
            EXPECT_LE(hi, e.hi + 1e-4f);
            // Spread over most of the interval, not stuck at one end.
            EXPECT_GE(hi - lo, (e.hi - e.lo) * 0.8f);
        }
    }
    if (!bonus)
        for (const BotSetup& s : draws) {
            ASSERT_FALSE(s.weaponBonus) << label;
            ASSERT_EQ(s.bonus.damage, 0) << label;
            ASSERT_EQ(s.bonus.fireDamage, 0) << label;
        }
}

BotWorld::BotWorld(int weapons, int skins)
    : weapons_(weapons), skins_(skins), prefs_(PrefStore::inMemory()) {}

// Tests patch this JSON by position: the body is the first child and BOT is its component 4.
// Extras go after the fixed five, so they start at 5; keep that order. bodyExtras must be an array
// of component objects, even for a single one.
json BotWorld::fighter(const std::string& name, float x, float y, const json& bodyExtras) {
    json comps = {{{"type", "Rigidbody2D"}, {"mass", 0.5}},
                  {{"type", "BoxCollider2D"}, {"size", {0.8, 1.3}}},
                  {{"type", "SpriteRenderer"}},
                  {{"type", "Controll"}, {"bot", true}},
                  {{"type", "BOT"}}};
    for (const json& c : bodyExtras) comps.push_back(c);
    json body = {{"name", "_BodyMain"}, {"components", comps}};
    return {{"name", name},
            {"position", {x, y}},
            {"components", {{{"type", "Stats"}, {"hp", 100}}}},
            {"children", {body, {{"name", "HEAD"}}, {{"name", "HAND"}}, {{"name", "FOOT"}}}}};
}

void BotWorld::addTemplate(const std::string& name, const json& object) {
    tw.write("templates/" + name + ".json", json{{"template", name}, {"object", object}}.dump());
}

// The order matters: files are written, the world starts on them, the profile and the random
// source are put in place, and the scene loads last. Set-ups act during that load, so services
// replaced after it would come too late.
World& BotWorld::start(const json& objects) {
    json weapons = json::array(), prices = json::array();
    for (int i = 0; i < weapons_; ++i) {
        // Appended rather than "w/W" + std::to_string(i), which trips a false overflow warning here.
        const std::string index = std::to_string(i);
        std::string name = "w/W";
        name += index;
        std::string objectName = "W";
        objectName += index;
        addTemplate(name, {{"name", objectName},
                           {"components",
                            {{{"type", "Rigidbody2D"}},
                             {{"type", "WeaponMain"}, {"weaponName", std::to_string(i)}, {"damage", 1}}}}});
        weapons.push_back({{"template", name}});
        prices.push_back(1);
    }
    json skin = {{"type", "SkinCollector"}};
    for (const char* list : {"head", "body", "hand", "leg"}) {
        tw.write(
            std::string("sprites/s/") + list + ".json",
            R"({"size": [4, 4], "pixelsPerUnit": 4, "shapes": [{"type": "rect", "x": 0, "y": 0, "w": 4, "h": 4, "fill": "#ffffff"}]})");
        // Set explicitly so that a catalogue of no skins still has its lists.
        skin[list] = json::array();
        for (int i = 0; i < skins_; ++i) skin[list].push_back(std::string("s/") + list);
    }
    for (int i = 0; i < skins_; ++i) {
        skin["skinPrice"].push_back(0);
        skin["skinName"].push_back("skin" + std::to_string(i));
        // Skin i adds i health, which lets a test work out from a fighter's health which skins are
        // possible.
        skin["hpBonus"].push_back(i);
    }
    json all = objects;
    all.push_back(
        {{"name", "_WeaponCollector"},
         {"components", {{{"type", "WeaponCollector"}, {"Weapons", weapons}, {"weaponPrice", prices}}}}});
    all.push_back({{"name", "_SkinCollector"}, {"components", {skin}}});
    tw.write("scenes/Fight.json", json{{"scene", "Fight"}, {"objects", all}}.dump());
    World& w = tw.start();
    // The message is evaluated just on failure, so front() is not called on an empty list.
    EXPECT_TRUE(tw.problems.empty()) << tw.problems.front().message;
    w.services().prefs = prefs_.get();
    w.services().random = &random_;
    EXPECT_TRUE(w.LoadSceneNow("Fight"));
    return w;
}

std::vector<int> BotWorld::weaponsInScene() {
    std::vector<int> found;
    // stoi works because start names each catalogue weapon by its index; a weapon with a name that
    // is not a number would throw here.
    for (Object* o : world().sceneOrder())
        if (auto* weapon = o->GetComponent<WeaponMain>()) found.push_back(std::stoi(weapon->weaponName));
    return found;
}

}  // namespace tb::test

// The player's weapon at the start of a battle: the equipped record's catalogue weapon at its
// spawner, a damaged profile's fallback, the story reward's weapon, and the training room played
// with a weapon over the automation protocol.

#include "battle/AdditionalStats.h"
#include "battle/MainConfig.h"
#include "battle/WeaponMain.h"
#include "battle/weaponRespawn.h"
#include "engine/physics/Joint2D.h"
#include "profile/WeaponCollector.h"
#include "profile/WeaponRecord.h"
#include "tests/battle/WeaponMainFixture.h"
#include "tests/support/GameRuntime.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace tb;
using tb::test::LogCapture;
using tb::test::WeaponArena;
using tb::test::WeaponArenaOptions;
using json = nlohmann::json;

namespace {

std::vector<Object*> copiesOfCatalogueWeapons(WeaponArena& a) {
    std::vector<Object*> out;
    for (Object* o : a.world().sceneOrder())
        if (o->name().size() > 7 && o->name().rfind("(Clone)") == o->name().size() - 7 &&
            o->name()[0] == 'W' && !o->parent())
            out.push_back(o);
    return out;
}

TEST(weaponRespawn, TheEquippedRecordsWeaponLiesAtTheSpawnerRaisedByItsRecord) {
    const struct {
        const char* name;
        const char* equipped;
        std::map<std::string, std::string> records;
        const char* weapon;   // the copy made
        float damage;         // after the record's bonuses
        const char* warning;  // a piece of the log's warning, or "" for none
    } cases[] = {
        {"a plain record", "2", {{"2", "4;0;0;0;0;0;0;0;0"}}, "W4(Clone)", 14, ""},
        {"a crafted record", "2", {{"2", "3;crafted;2;5;0;0;0;0;0"}}, "W3(Clone)", 18, ""},
        // Every damaged profile still plays: catalogue weapon 1, no bonuses, the key named.
        {"not nine fields", "2", {{"2", "4;0;0;5"}}, "W1(Clone)", 11, "\"2\""},
        {"a field not a number", "2", {{"2", "4;0;0;zz;0;0;0;0;0"}}, "W1(Clone)", 11, "\"2\""},
        {"an index outside the catalogue", "2", {{"2", "25;0;0;5;0;0;0;0;0"}}, "W1(Clone)", 11, "\"2\""},
        {"a negative index", "2", {{"2", "-1;0;0;5;0;0;0;0;0"}}, "W1(Clone)", 11, "\"2\""},
        {"an equipped key naming no record", "5", {{"2", "4;0;0;5;0;0;0;0;0"}}, "W1(Clone)", 11, "\"5\""},
        {"nothing equipped", "", {{"2", "4;0;0;5;0;0;0;0;0"}}, "W1(Clone)", 11, "\"weapon\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WeaponArena a;
        a.prefs().setString("items", "2");
        a.prefs().setInt("lastItem", 2);
        if (*c.equipped) a.prefs().setString("weapon", c.equipped);
        for (const auto& [key, text] : c.records) a.prefs().setString(key, text);
        WeaponArenaOptions o;
        o.spawner = true;
        a.start(o);
        LogCapture log;
        a.frames(3);

        std::vector<Object*> made = copiesOfCatalogueWeapons(a);
        ASSERT_EQ(made.size(), 1u);
        Object& weapon = *made[0];
        EXPECT_EQ(weapon.name(), c.weapon);
        EXPECT_NEAR(glm::length(weapon.position() - a.find("weaponRespawn").position()), 0, 1e-4);
        EXPECT_FLOAT_EQ(weapon.GetComponent<WeaponMain>()->damage, c.damage);
        EXPECT_FALSE(weapon.GetComponent<WeaponMain>()->player) << "lying free, to be picked up by touch";
        EXPECT_EQ(weapon.GetComponent<AdditionalStats>(), nullptr) << "raised and gone";
        EXPECT_EQ(a.find("weaponRespawn").GetComponent<weaponRespawn>(), nullptr) << "acts once";
        if (*c.warning) {
            EXPECT_TRUE(log.has("[warning]")) << log.text();
            EXPECT_TRUE(log.has(c.warning)) << log.text();
        } else {
            EXPECT_FALSE(log.has("[warning]")) << log.text();
        }
        // The inventory is left exactly as it was.
        EXPECT_EQ(a.prefs().getString("items"), "2");
        EXPECT_EQ(a.prefs().getInt("lastItem"), 2);
        EXPECT_EQ(a.prefs().getString("weapon"), c.equipped);
        for (const auto& [key, text] : c.records) EXPECT_EQ(a.prefs().getString(key), text);
    }
}

// The items screens show an owned weapon as WeaponRecord::inMatch raises its catalogue entry; the
// match raises the weapon it creates through the same function, so what a player reads in the
// details panel is what the weapon does in the fight.
TEST(weaponRespawn, TheWeaponInTheMatchHasTheStatisticsTheItemsScreensShow) {
    const struct {
        const char* record;
        int fireLevel, critSkill, lifeStealSkill;
    } cases[] = {
        {"4;0;0;0;0;0;0;0;0", 0, 0, 0},
        {"3;crafted;7;-3;4;55;10;-5;2", 2, 1, 3},
        {"12;0;3;5;1;20;3;7;-4", 5, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        WeaponArena a;
        a.prefs().setString("items", "2");
        a.prefs().setInt("lastItem", 2);
        a.prefs().setString("weapon", "2");
        a.prefs().setString("2", c.record);
        a.prefs().setInt("f2", c.fireLevel);
        a.prefs().setInt("critDamage", c.critSkill);
        a.prefs().setInt("lifeSteal", c.lifeStealSkill);
        WeaponArenaOptions o;
        o.spawner = true;
        a.start(o);
        a.frames(3);
        std::vector<Object*> made = copiesOfCatalogueWeapons(a);
        ASSERT_EQ(made.size(), 1u);
        WeaponStats inFight = made[0]->GetComponent<WeaponMain>()->statistics();

        auto* catalogue = WeaponCollector::find(a.world());
        ASSERT_TRUE(catalogue);
        auto record = WeaponRecord::tryParse(c.record, catalogue->size());
        ASSERT_TRUE(record);
        auto entry = catalogue->entry(record->weapNum);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->weaponName + "(Clone)", made[0]->name());
        WeaponStats shown =
            record->inMatch(entry->stats, c.fireLevel, WeaponStats::skillBonus(c.critSkill, c.lifeStealSkill)).stats;
        shown.critDamage += 1.5f;  // the weapon's own, added when it starts
        test::expectStats(inFight, shown);
    }
}

TEST(weaponRespawn, AStoryLevelsWeaponRewardLiesNextToThePlayerUnderItsMarker) {
    WeaponArena a;
    WeaponArenaOptions o{.scene = "3"};  // story level 3 hands out catalogue weapons 6 to 15
    a.start(o);
    a.frames(1);
    a.find("_MainConfig").GetComponent<MainConfig>()->OnWeaponReward();
    std::vector<Object*> made = copiesOfCatalogueWeapons(a);
    ASSERT_EQ(made.size(), 1u);
    int index = std::stoi(made[0]->name().substr(1));
    EXPECT_GE(index, 6);
    EXPECT_LE(index, 15);
    glm::vec3 expected = a.find("HERO").position() + glm::vec3(4.5f, 0, 0);
    EXPECT_NEAR(glm::length(made[0]->position() - expected), 0, 1e-4);
    Object* marker = a.findAny("weaponHere(Clone)");
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_NEAR(glm::length(marker->position() - expected), 0, 1e-4);

    // The marker rides on the weapon while it lies free and goes once the player has it.
    made[0]->setPosition(expected + glm::vec3(1, 2, 0));
    a.frames(1);
    ASSERT_TRUE(a.findAny("weaponHere(Clone)"));
    EXPECT_NEAR(glm::length(a.findAny("weaponHere(Clone)")->position() - made[0]->position()), 0, 1e-4);
    made[0]->GetComponent<DistanceJoint2D>()->setEnabled(true);  // somebody's rope took it
    a.frames(2);
    EXPECT_FALSE(a.findAny("weaponHere(Clone)"));
    EXPECT_FALSE(a.findAny("weaponHere")->activeSelf()) << "the scene's own marker waits for the next reward";
}

// --- the training room, as a player plays it -------------------------------------------------

class TrainingRoomWeapons : public ::testing::Test {
protected:
    void SetUp() override {
        const auto& problems = session.rt->contentProblems();
        ASSERT_TRUE(problems.empty()) << problems.front().toString();
    }
    json send(const json& cmd) {
        json reply = session.send(cmd.dump());
        EXPECT_TRUE(reply["ok"]) << cmd.dump() << " -> " << reply.dump();
        return reply;
    }
    json get(const std::string& object, const std::string& component, const std::string& field) {
        return send(
            {{"cmd", "get"}, {"object", object}, {"component", component}, {"field", field}})["value"];
    }
    glm::vec2 position(const std::string& object) {
        json p = send({{"cmd", "find"}, {"object", object}})["position"];
        return {p[0].get<float>(), p[1].get<float>()};
    }
    void step(int frames) { send({{"cmd", "step"}, {"frames", frames}}); }
    void axes(float h, float v) { send({{"cmd", "axes"}, {"h", h}, {"v", v}}); }
    // Steers the player's body to a point with the joystick, a frame at a time.
    void walkTo(glm::vec2 target, float tolerance = 0.3f) {
        for (int i = 0; i < 300; ++i) {
            glm::vec2 d = target - position("HERO/_BodyMain");
            if (std::abs(d.x) < tolerance && std::abs(d.y) < tolerance) break;
            float n = std::max(std::abs(d.x), std::abs(d.y));
            axes(d.x / n, d.y / n);
            step(1);
        }
        axes(0, 0);
    }

    test::ProtocolSession session;
};

TEST_F(TrainingRoomWeapons, TheEquippedWeaponIsPickedUpByTouchAndSwungIntoTheDummy) {
    send({{"cmd", "pref"}, {"key", "items"}, {"text", "1"}});
    send({{"cmd", "pref"}, {"key", "lastItem"}, {"int", 1}});
    send({{"cmd", "pref"}, {"key", "weapon"}, {"text", "1"}});
    send({{"cmd", "pref"}, {"key", "1"}, {"text", "1;0;0;4;0;0;0;0;0"}});
    send({{"cmd", "load"}, {"scene", "TrainingRoom"}});
    step(200);  // the countdown

    // The Iron Sword of the record lies at its spawner, raised by the record's 4 damage.
    const std::string sword = "IronSword(Clone)";
    glm::vec2 spawner = position("weaponRespawn");
    EXPECT_NEAR(glm::length(position(sword) - spawner), 0, 0.01f);
    EXPECT_FLOAT_EQ(get(sword, "WeaponMain", "damage").get<float>(), 12);
    EXPECT_TRUE(send({{"cmd", "find"}, {"object", sword + "/freeWeapon"}})["active"]);

    // Walk into it: it is the player's, on its rope.
    walkTo(spawner - glm::vec2(0, 1.2f));
    step(3);
    EXPECT_EQ(get("HERO/_BodyMain", "Controll", "weapon"), sword);
    EXPECT_EQ(get(sword, "WeaponMain", "player"), "HERO/_BodyMain");
    EXPECT_TRUE(get(sword, "LineRenderer", "enabled"));
    EXPECT_TRUE(send({{"cmd", "find"}, {"object", "ButtonReleaseWeap"}})["active"]);

    // Circle next to the dummy, coming back to it now and then, until the blade has struck it
    // a few times.
    float hp = get("Dummy", "Stats", "hp");
    int hits = 0;
    for (int round = 0; round < 8 && hits < 3; ++round) {
        walkTo(position("Dummy/_BodyMain") - glm::vec2(2.9f, -0.3f));
        for (int f = 0; f < 120 && hits < 3; f += 2) {
            float a = static_cast<float>(f) * 0.12f;
            axes(std::cos(a), std::sin(a));
            step(2);
            float now = get("Dummy", "Stats", "hp");
            if (now < hp) {
                ++hits;
                EXPECT_TRUE(send({{"cmd", "find"}, {"object", "dmgText(Clone)"}})["exists"])
                    << "a number shows";
            }
            hp = now;
        }
    }
    axes(0, 0);
    EXPECT_GE(hits, 3);
    EXPECT_LT(get("Dummy", "Stats", "hp").get<float>(), 300);
    EXPECT_FLOAT_EQ(get("HERO", "Stats", "hp").get<float>(), get("HERO", "Stats", "maxHp").get<float>())
        << "never the player's own limbs";
}

}  // namespace

#pragma once

// The battle fixture with bot logic added: bots steer with a pivot template "Pivot" whose aim
// point sits 1.5 units along its forward axis.

#include "tests/battle/BattleFixture.h"

#include <string>

namespace tb {
class BOT;
class BotMovePivot;
class Rigidbody2D;
}  // namespace tb

namespace tb::test {

struct BotBattle {
    BattleWorld b;

    // Starts the battle; the BOT goes on "ROOT/_BodyMain" before the first frame (no BOT for "").
    World& start(const BattleOptions& options, const std::string& root = "Enemy1", int difficulty = 5);
    BOT& bot(const std::string& root = "Enemy1");
    BotMovePivot* pivot(const std::string& root = "Enemy1");
    Rigidbody2D& body(const std::string& root);
    // A kinematic body (it keeps whatever velocity it is given) on a rope to the fighter, held.
    Object& arm(const std::string& root);
    // A loose body tagged "WeaponFree" at (x, y).
    Object& freeWeapon(const std::string& name, float x, float y);
};

}  // namespace tb::test

/*
 * Keeps a pointer on the player's body and turns it toward one bot, or parks it far away when the
 * bot is near and in view. Start finds both ends, and Update places the pointer anew each frame.
 */
#include "opponents/arrowEnemy.h"

#include "battle/BattleFraming.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"

#include <glm/geometric.hpp>

namespace tb {

void arrowEnemy::Describe(TypeBuilder<arrowEnemy>& t) {
    t.field("parentBot", &arrowEnemy::parentBot).field("Hero", &arrowEnemy::Hero);
}

void arrowEnemy::Start() {
    Hero = nullptr;
    if (Object* hero = world().Find("HERO"))
        for (int i = 0; i < hero->childCount(); ++i)
            if (Object* c = hero->child(i); c && c->name() == "_BodyMain") Hero = c;
    // Must be read before the detach, after which there is no parent to ask.
    parentBot = gameObject().parent();
    // It follows the player from now on, not the bot it was made on.
    gameObject().setParent(nullptr, true);
}

bool arrowEnemy::inView(glm::vec3 at) {
    auto [lo, hi] = BattleFraming::shownArea();
    // A view from x -10 to 10 counts as -9.4 to 9.4; depth is ignored.
    return at.x >= lo.x + kInViewMargin && at.x <= hi.x - kInViewMargin && at.y >= lo.y + kInViewMargin &&
           at.y <= hi.y - kInViewMargin;
}

void arrowEnemy::Update() {
    Object& self = gameObject();
    if (Object* hero = Hero.get()) self.setPosition(hero->position());
    Object* bot = parentBot.get();
    if (!bot) {
        world().Destroy(&self);
        return;
    }
    // Measured after the move onto the player, so a parked position from the last frame doesn't
    // count.
    if (glm::distance(self.position(), bot->position()) > kShowBeyond || !inView(bot->position()))
        self.lookAt(bot->position(), {0, 1, 0});
    else self.setPosition(kOutOfView);
}

}  // namespace tb

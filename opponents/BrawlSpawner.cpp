/*
 * Fills a scene with a grid of bots in a single Start pass that runs only when the profile is in
 * developer mode. The grid is worked out from the bot count and the proportions of the area. One
 * loop then creates each fighter, names it, sets its difficulty, puts a weapon at its body and
 * appends that body to the MainConfig on the same object. Without a MainConfig the bots are still
 * placed, only not listed.
 */
#include "opponents/BrawlSpawner.h"

#include "battle/MainConfig.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "opponents/BOT.h"
#include "profile/Profile.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <string>

namespace tb {

void BrawlSpawner::Describe(TypeBuilder<BrawlSpawner>& t) {
    t.field("fighters", &BrawlSpawner::fighters)
        .field("fighter", &BrawlSpawner::fighter)
        .field("weapons", &BrawlSpawner::weapons)
        .field("area", &BrawlSpawner::area);
}

void BrawlSpawner::Start() {
    World& w = world();
    if (!Profile::of(w).developerMode()) {
        spdlog::info("BrawlSpawner: the brawl of a hundred is for developer mode (--dev); nobody is placed");
        return;
    }
    auto* match = gameObject().GetComponent<MainConfig>();
    if (!fighter.asset || fighters <= 0) return;
    // Rows as square as the area allows, every fighter in the middle of its cell.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(fighters * area.x / area.y))));
    // Rounds up so that a part-filled last row still counts: 99 fighters over 110 by 60 give
    // ceil(13.47) = 14 columns and (99 + 13) / 14 = 8 rows, the last holding one fighter.
    const int rows = (fighters + columns - 1) / columns;
    const glm::vec2 cell{area.x / columns, area.y / rows};
    const glm::vec2 corner = glm::vec2(gameObject().position()) - area / 2.f + cell / 2.f;
    for (int i = 0; i < fighters; ++i) {
        const glm::vec3 at(corner + cell * glm::vec2(i % columns, i / columns), 0);
        Object& bot = w.Instantiate(fighter, at, glm::quat(1, 0, 0, 0));
        bot.setName("Brawler" + std::to_string(i + 1));
        Object* body = bot.findChild("_BodyMain");
        if (!body) {
            spdlog::warn("BrawlSpawner: \"{}\" has no \"_BodyMain\"", fighter.name);
            return;
        }
        if (auto* brain = body->GetComponent<BOT>()) brain->SetBotDifficult(2 + i % 9);
        if (!weapons.empty()) {
            const TemplateRef& weapon = weapons[static_cast<size_t>(i) % weapons.size()];
            if (weapon.asset) w.Instantiate(weapon, body->position(), glm::quat(1, 0, 0, 0));
        }
        if (match) match->players.push_back(body);
    }
}

}  // namespace tb

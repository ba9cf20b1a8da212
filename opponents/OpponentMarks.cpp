/*
 * Gives fighters their colours in one pass and then removes itself: Update collects the distinct
 * opponents from the match's list, paints them through mark, and destroys the component whether or
 * not anything was painted. The bar frame is reached through Stats on the body's parent, the
 * pointers by searching the scene for arrowEnemy components that name the body.
 */
#include "opponents/OpponentMarks.h"

#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "opponents/arrowEnemy.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace tb {

void OpponentMarks::Describe(TypeBuilder<OpponentMarks>& t) { t.field("colors", &OpponentMarks::colors); }

namespace {

// Accepts null and objects without a SpriteRenderer, so mark can pass its lookups straight in.
void paint(Object* o, Color color) {
    if (auto* sprite = o ? o->GetComponent<SpriteRenderer>() : nullptr) sprite->color = color;
}

}  // namespace

void OpponentMarks::mark(Object& body, Color color) {
    paint(&body, color);
    // The bar's frame: the fill's parent holds the border ("Border") drawn around it.
    if (Object* root = body.parent())
        if (auto* stats = root->GetComponent<Stats>())
            if (Object* fill = stats->hpBar.get())
                if (Object* frame = fill->parent()) paint(frame->findChild("Border"), color);
    for (Object* o : body.world().sceneOrder())
        if (auto* pointer = o->GetComponent<arrowEnemy>(); pointer && pointer->parentBot.get() == &body)
            for (int i = 0; i < o->childCount(); ++i) paint(o->child(i), color);
}

void OpponentMarks::Update() {
    MainConfig* match = MainConfig::find(world());
    if (!match || colors.empty()) {
        if (!match) spdlog::debug("OpponentMarks: no match controller to list the opponents");
        world().Destroy(this);
        return;
    }
    std::vector<Object*> opponents;
    // Starting at 1 means players[0] is read only when the list has a second entry. Empty slots,
    // repeats and further copies of entry 0 are dropped, so they use up no colour.
    for (size_t i = 1; i < match->players.size(); ++i)
        if (Object* body = match->players[i].get();
            body && body != match->players[0].get() && std::find(opponents.begin(), opponents.end(), body) == opponents.end())
            opponents.push_back(body);
    if (opponents.size() >= 2)
        for (size_t i = 0; i < opponents.size(); ++i) mark(*opponents[i], colors[i % colors.size()]);
    world().Destroy(this);
}

}  // namespace tb

/*
 * Start detaches the bar from its body, sends the fill to the body's parent and enlists the bar in
 * the active stack. Update then puts the bar back on the body each frame, which also clears the
 * lift that hpBarStack added the frame before.
 */
#include "battle/hpBar.h"

#include "battle/hpBarStack.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

#include <spdlog/spdlog.h>

namespace tb {

void hpBar::Describe(TypeBuilder<hpBar>& t) { t.field("hpbar", &hpBar::hpbar).field("parnt", &hpBar::parnt); }

void hpBar::Start() {
    Object& bar = gameObject();
    if (Object* fill = hpbar.get()) fill->setLocalScale({1, 1, 1});
    // Must be read before the detach below, which leaves the bar without a parent.
    parnt = bar.parent();
    bar.setParent(nullptr, true);
    bar.setRotation(glm::quat(1, 0, 0, 0));
    Object* body = parnt.get();
    if (!body) {
        spdlog::warn("hpBar \"{}\" has no body to follow: place it under a fighter's \"_BodyMain\"", bar.name());
        return;
    }
    if (Object* root = body->parent()) root->SendMessage("SetHpBar", hpbar);
    if (hpBarStack* stack = hpBarStack::find(world())) stack->enlist(*this);
    // Looked up by name: the bot logic lives in its own subsystem and the bar only needs to know it is there.
    if (body->GetComponent("BOT")) {
        // Only direct children of the fill are recoloured; deeper ones keep their colour.
        if (Object* fill = hpbar.get())
            for (int i = 0; i < fill->childCount(); ++i)
                if (Object* inner = fill->child(i); inner && inner->name() == kInnerName)
                    if (auto* sr = inner->GetComponent<SpriteRenderer>()) sr->color = Color{1, 0, 0, 1};
    }
}

void hpBar::Update() {
    if (Object* body = parnt.get()) gameObject().setPosition(body->position());
}

}  // namespace tb

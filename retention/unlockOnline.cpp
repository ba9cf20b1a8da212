/*
 * Keeps the arena button locked until the story level is high enough, by greying its sprite and
 * changing its tag.
 */
#include "retention/unlockOnline.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "profile/Profile.h"

namespace tb {

void unlockOnline::Describe(TypeBuilder<unlockOnline>& t) { t.field("texts", &unlockOnline::texts); }

void unlockOnline::Start() {
    // A level that cannot be read counts as 0, which is below 11, so the button stays locked.
    const int level = Profile::of(world()).storyLevel("the arena stays locked").value_or(0);
    if (level >= kOpensAtLevel) {
        world().Destroy(texts.get());
        return;
    }
    if (auto* sprite = gameObject().GetComponent<SpriteRenderer>()) sprite->color = {0.4f, 0.4f, 0.4f, 1};
    gameObject().tag = "Untagged";
}

}  // namespace tb

/*
 * Makes the requested number of copies of a template under its own object at start, and gives each
 * copy's image a random tint.
 */
#include "opponents/weaponUifiller.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/platform/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiImage.h"

namespace tb {

void weaponUifiller::Describe(TypeBuilder<weaponUifiller>& t) {
    t.field("item", &weaponUifiller::item).field("numberToCreate", &weaponUifiller::numberToCreate);
}

void weaponUifiller::Start() {
    if (!item) return;
    Object& self = gameObject();
    // A count of zero or less makes nothing.
    for (int i = 0; i < numberToCreate; ++i) {
        Object& copy = world().Instantiate(item, self.position(), self.rotation(), &self);
        // Hue, saturation and brightness range freely, while alpha is pinned to 1. One colour is
        // drawn per copy, even if the copy has no image to tint.
        Color tint = world().random().colorHSV(0, 1, 0, 1, 0, 1, 1, 1);
        if (auto* image = copy.GetComponent<UiImage>())
            image->color = tint;
        else if (auto* sprite = copy.GetComponent<SpriteRenderer>())
            sprite->color = tint;
    }
}

}  // namespace tb

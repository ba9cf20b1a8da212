#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Component.h"

namespace tb {

template <class T> class TypeBuilder;

// Fills a display container with copies of a template, each in a random opaque colour: a quick
// way to make a shelf or a backdrop look stocked.
class weaponUifiller : public Component {
public:
    static void Describe(TypeBuilder<weaponUifiller>& t);

    TemplateRef item;        // scene: what to copy; its image (UiImage, else SpriteRenderer) is tinted
    int numberToCreate = 0;  // scene: how many copies

    // Before the first frame, once.
    void Start() override;
};

}  // namespace tb

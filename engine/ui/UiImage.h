#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Color.h"
#include "engine/ui/UiElement.h"

namespace tb {

template <class T> class TypeBuilder;

// A screen-space picture (or a solid panel without a sprite).
class UiImage : public UiElement {
public:
    static void Describe(TypeBuilder<UiImage>& t);
    SpriteRef sprite;
    Color color{1, 1, 1, 1};
    float fill = 1;   // 0..1 of the width drawn from the left (health bars, progress)
    void drawUi(const DrawContext& ctx) override;
};

}  // namespace tb

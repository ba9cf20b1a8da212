#pragma once

#include "engine/core/Color.h"
#include "engine/render/Renderer2D.h"

#include <string>

namespace tb {

template <class T> class TypeBuilder;

// Text drawn in the world (damage numbers, level banners). Cyrillic works.
class TextMesh : public Renderer2D {
public:
    static void Describe(TypeBuilder<TextMesh>& t);

    std::string text;
    float characterSize = 0.5f;   // world height of one line
    Color color{1, 1, 1, 1};
    std::string anchor = "middle";   // "middle", "left" or "right" (vertically centred)
    bool bold = true;
    static constexpr int kMaxOutline = 40;
    int outline = 2;  // outline width in pixels of the rendered text, 0 (none) to kMaxOutline
    Color outlineColor{0, 0, 0, 0.85f};
    // Width the text may take, in the units of characterSize; a wider text (a longer translation,
    // say) is drawn smaller to fit. 0 for no limit.
    float maxWidth = 0;

    void draw(const DrawContext& ctx) override;
};

}  // namespace tb

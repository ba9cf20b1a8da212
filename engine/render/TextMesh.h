#pragma once

#include "engine/core/Color.h"
#include "engine/render/Renderer2D.h"

#include <cstdint>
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
    std::optional<DrawBounds> drawBounds(const DrawContext& ctx, glm::vec2 position, float stretch) override;
    // Renders the text into the cache at the size ctx would draw it, clear or not, so the frame that
    // first shows it (a panel built hidden, its amounts set when it was built) finds it there.
    void layOutAhead(const DrawContext& ctx) const;

private:
    // The text's texture and its quad in the object's space: x from x0 to x0 + w, y from -h/2 to h/2.
    struct Layout {
        uint32_t texture = 0;
        int px = 0;   // the pixel size it is rendered at
        float x0 = 0, w = 0, h = 0;
    };
    // False when nothing is drawn; evenIfClear lays out a text whose colour is wholly transparent.
    bool layout(const DrawContext& ctx, Layout& out, bool evenIfClear = false) const;
    // How far each copy of the outline is offset, in world units.
    float outlineOffset(const DrawContext& ctx, int px) const;
};

}  // namespace tb

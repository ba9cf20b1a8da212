#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Color.h"
#include "engine/render/Renderer2D.h"

#include <glm/vec2.hpp>

namespace tb {

template <class T> class TypeBuilder;
struct Sprite;

// Draws a sprite at its object's transform. Without a sprite it draws a solid rectangle of
// `size`, which is handy for walls and blocks.
class SpriteRenderer : public Renderer2D {
public:
    static void Describe(TypeBuilder<SpriteRenderer>& t);

    SpriteRef sprite;
    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;
    glm::vec2 size{0, 0};   // world size; 0 keeps the sprite's own size (or 1 × 1 without a sprite)

    // World size as drawn (before the object's scale).
    glm::vec2 drawSize() const;
    void draw(const DrawContext& ctx) override;
    std::optional<DrawBounds> drawBounds(const DrawContext& ctx, glm::vec2 position, float stretch) override;

private:
    bool invisibleUnloaded(const DrawContext& ctx) const;
    void localQuad(const DrawContext& ctx, const Sprite*& sprite, glm::vec2& lo, glm::vec2& hi) const;
};

}  // namespace tb

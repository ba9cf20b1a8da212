#pragma once

#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/content/ContentProblem.h"
#include "engine/render/CoverageMask.h"
#include "engine/render/Image.h"
#include "engine/render/LineStyle.h"

namespace tb {

// A solid colour, or a linear gradient from `from` at `start` to `to` at `end`.
struct Paint {
    Color from;
    Color to;
    bool gradient = false;
    // Image pixels. Without one the gradient runs from the top of the shape's bounds to the bottom.
    std::optional<glm::vec2> start, end;

    static Paint solid(Color c) { return Paint{c, c, false, std::nullopt, std::nullopt}; }
};

enum class ShapeType { Rect, Circle, Ellipse, Ring, Polygon, Line };

// One painted shape, in image pixels (y down). Which fields matter depends on the type.
struct ShapeDef {
    ShapeType type = ShapeType::Rect;
    float x = 0, y = 0, w = 0, h = 0;       // rect: top-left corner and size
    float radius = 0;                       // rect: corner radius; circle and ring: outer radius
    float cx = 0, cy = 0;                   // circle, ellipse, ring: centre
    float rx = 0, ry = 0;                   // ellipse: radii
    float thickness = 0;                    // ring: from the outer radius inwards
    std::vector<glm::vec2> points;          // polygon, line
    float rotation = 0;                     // degrees, clockwise on screen, about the shape's own centre
    FillRule fillRule = FillRule::NonZero;  // polygon
    std::optional<Paint> fill;              // for a line: its colour
    std::optional<Paint> outline;
    float outlineWidth = 0;  // pixels, inside the shape's edge so outlines never grow a shape
    float lineWidth = 0;     // line
    LineJoin join = LineJoin::Round;
    LineCap cap = LineCap::Round;
};

struct SpriteDef {
    int width = 0, height = 0;
    float pixelsPerUnit = 64;            // world size = pixel size / pixelsPerUnit
    float pivotX = 0.5f, pivotY = 0.5f;  // 0..1 of the image, y down; may lie outside for off-centre handles
    std::vector<ShapeDef> shapes;        // painted in order
};

// "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa"; nullopt for anything else.
std::optional<Color> parseColor(std::string_view text);

// What painting one sprite may cost, since it happens at first draw in the middle of a frame. Every shape
// is painted over the whole picture, twice when outlined, so "pixel work" is the picture's pixels times
// those passes (the game's largest sprite needs under 2 million); points are the corners of every outline
// after curves are flattened (a few thousand at most in the game's own sprites).
inline constexpr int64_t kMaxSpritePixelWork = int64_t{32} << 20;
inline constexpr int64_t kMaxSpritePoints = 100000;

// Reads a sprite definition. Every mistake found is appended to problems, naming file and JSON
// pointer; the result is nullopt if there was any, so a broken sprite never half-renders. A sprite past
// the budgets above is one such mistake.
std::optional<SpriteDef> parseSpriteDef(const nlohmann::json& json, std::vector<ContentProblem>& problems,
                                        const std::string& file);

// Paints the shapes into a def.width x def.height image with anti-aliased edges.
Image rasterize(const SpriteDef& def);

// The same painting a step at a time (a shape's fill, its outline, the colours, each pass that
// colours transparent pixels), for painting ahead in a frame's spare time; take() gives the very
// image rasterize() gives, doing what steps are left.
class SpritePainter {
public:
    static constexpr int kBleedPasses = 2;

    explicit SpritePainter(const SpriteDef& def);
    ~SpritePainter();
    SpritePainter(SpritePainter&&) noexcept;
    SpritePainter& operator=(SpritePainter&&) noexcept;

    bool done() const;
    void step();
    Image take();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tb

#pragma once

#include <array>
#include <glm/vec2.hpp>
#include <span>

#include "engine/core/Color.h"
#include "engine/render/LineStyle.h"
#include "engine/render/RenderDevice.h"

namespace tb {

// Immediate drawing on a RenderDevice, in screen pixels. Everything except fillRect and drawQuad gets
// a one-pixel fringe fading to transparent, so circles, lines and rounded corners read smooth
// without multisampling. Each call is one drawTriangles.
//
// SDL's software renderer snaps vertices to whole pixels, which collapses many of those thin fringe
// triangles: there, lines come out hard-edged. GPU renderers keep the fringe.

struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// corners: where the texture's top-left, top-right, bottom-right and bottom-left land, so a sprite can
// be rotated or skewed freely. texture 0 fills with the colour alone.
void drawQuad(RenderDevice& device, TextureId texture, const std::array<glm::vec2, 4>& corners, UvRect uv,
              Color tint);
// Hard-edged, for backgrounds, bars and anything aligned to the pixel grid.
void fillRect(RenderDevice& device, float x, float y, float w, float h, Color color);
void fillCircle(RenderDevice& device, glm::vec2 centre, float radius, Color color);
// A circle's outline, centred on the radius.
void strokeCircle(RenderDevice& device, glm::vec2 centre, float radius, float width, Color color);
// points must form a convex polygon, either winding.
void fillConvexPolygon(RenderDevice& device, std::span<const glm::vec2> points, Color color);
// A line strip `width` pixels wide, centred on the points; closed joins the last point to the first.
// Lines thinner than a pixel are drawn one pixel wide and fainter, so they never flicker away. With
// Round or Bevel joins the joints are drawn as separate pieces, so a translucent line is darker there.
void drawPolyline(RenderDevice& device, std::span<const glm::vec2> points, float width, Color color,
                  LineJoin join = LineJoin::Miter, bool closed = false);
// outline is drawn inside the rectangle's edge, so it never grows the rectangle.
void drawRoundedRect(RenderDevice& device, float x, float y, float w, float h, float radius, Color fill,
                     Color outline = kClear, float outlineWidth = 0);

}  // namespace tb

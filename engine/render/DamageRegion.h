#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/render/FrameCommands.h"
#include "engine/render/RenderDevice.h"

namespace tb {

// Which pixels of a kept frame can differ from the next one. A frame's drawing commands are
// compared with the last frame's; wherever neither frame has a command that differs from the
// other (changed, added, removed, drawn in another order, under another clip, or with a texture
// destroyed since), the pixels are the same and need not be drawn again.

// One command as drawn: what it draws (its own content and the clip it is drawn under) and the
// pixels it may touch. The frame's clear counts as a command covering the whole output.
struct DrawnCommand {
    size_t index = 0;      // in its frame's FrameCommands
    uint64_t key = 0;      // equal keys draw the same pixels
    PixelRect bounds;      // every pixel it may touch lies inside (empty when none)
    std::optional<PixelRect> clip;   // the clip rectangle it is drawn under
    bool draws = true;     // false when its texture is gone: it draws nothing now
};

bool isEmpty(const PixelRect& r);
PixelRect intersection(const PixelRect& a, const PixelRect& b);
PixelRect boundingBox(const PixelRect& a, const PixelRect& b);
bool contains(const PixelRect& outer, const PixelRect& inner);
inline long long area(const PixelRect& r) { return isEmpty(r) ? 0 : static_cast<long long>(r.w) * r.h; }

// The pixels a triangle list may touch on a width x height output under `clip`: the box around
// its corners grown by a pixel for the rasteriser's rounding; the whole output when a corner is
// not a finite number.
PixelRect triangleBounds(const Vertex* vertices, int vertexCount, std::optional<PixelRect> clip, int width,
                         int height);

// The frame's clear and triangle lists, in order. alive(texture) tells whether a texture still exists.
std::vector<DrawnCommand> drawnCommands(const FrameCommands& frame, int width, int height,
                                        const std::function<bool(TextureId)>& alive);

// The pixels where the picture of `now` may differ from that of `last`, as disjoint rectangles:
// the bounds of every command of either frame not matched, in order, by an equal command of the other.
std::vector<PixelRect> changedRegion(const std::vector<DrawnCommand>& last, const std::vector<DrawnCommand>& now);

// Makes the rectangles disjoint by joining those that overlap (or whose joint box costs little
// more than the two); drops empty ones.
void joinOverlapping(std::vector<PixelRect>& rects);

}  // namespace tb

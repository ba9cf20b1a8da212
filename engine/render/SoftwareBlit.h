#pragma once

#include <cstdint>

#include "engine/render/RenderDevice.h"

namespace tb {

// A copy of part of an RGBA picture onto 32-bit pixels, tinted by a colour and blended, giving the
// very bytes SDL 2.26's software renderer gives for the same unscaled copy (a tinted, blended
// texture rectangle: every label and sprite with a colour), only faster.
struct BlitPixels {
    uint8_t* pixels = nullptr;
    int pitch = 0;                // bytes from one row to the next
    int width = 0, height = 0;
    bool bgra = false;            // bytes in memory B, G, R, A (SDL's ARGB8888); otherwise R, G, B, A
};

// Where SDL_BlitSurface would draw: srcRect clipped to the source, then the destination clipped to
// clip (already within the target), both moved together. Empty when nothing is drawn.
struct BlitPlan {
    int srcX = 0, srcY = 0;
    PixelRect dst;
};
BlitPlan planBlit(PixelSize source, PixelRect srcRect, int dstX, int dstY, PixelRect clip);

// tint is r, g, b, a; SDL draws this way only when it is not (255, 255, 255, 255).
void blitTintedBlend(const uint8_t* source, int sourcePitch, const BlitPlan& plan, const uint8_t tint[4],
                     const BlitPixels& target);

// One textured triangle of one colour, as SDL 2.26's software renderer fills it (SDL_SW_BlitTriangle):
// xy are the corners in whole pixels, uv in whole texels (both truncated as SDL truncates them),
// clip is within the target and not empty. blend: blended, otherwise the tinted texel replaces the
// pixel.
struct TexturedTriangle {
    int x[3], y[3];
    int u[3], v[3];
};
void blitTriangle(const uint8_t* source, int sourcePitch, PixelSize sourceSize, TexturedTriangle t,
                  const uint8_t tint[4], bool blend, PixelRect clip, const BlitPixels& target);

// One triangle of one colour (r, g, b, a) without a texture, as SDL_SW_FillTriangle fills it: put
// in place, or blended as SDL's per-pixel alpha blitter blends its picture of the triangle.
void fillTriangle(const int x[3], const int y[3], const uint8_t color[4], bool blend, PixelRect clip,
                  const BlitPixels& target);

// Whether rows go through the eight-pixel kernels (on processors with AVX2); tests compare both.
bool softwareBlitWide();
void setSoftwareBlitWide(bool on);   // on only where the processor has them

}  // namespace tb

// The arithmetic below follows SDL's blitters (SDL_surface.c, SDL_blit_auto.c, SDL_triangle.c):
//   Simple DirectMedia Layer
//   Copyright (C) 1997-2023 Sam Lantinga <slouken@libsdl.org>
//   This software is provided 'as-is', without any express or implied warranty. In no event will
//   the authors be held liable for any damages arising from the use of this software. Permission is
//   granted to anyone to use this software for any purpose, including commercial applications, and
//   to alter it and redistribute it freely, subject to the following restrictions:
//   1. The origin of this software must not be misrepresented; you must not claim that you wrote the
//      original software. If you use this software in a product, an acknowledgment in the product
//      documentation would be appreciated but is not required.
//   2. Altered source versions must be plainly marked as such, and must not be misrepresented as
//      being the original software.
//   3. This notice may not be removed or altered from any source distribution.
// Altered: rewritten for this game's two pixel layouts and two blend modes, copies four pixels at a
// time, triangles with their texel divisions stepped along each row.
#include "engine/render/SoftwareBlit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace tb {

namespace {

// One axis of SDL_UpperBlit's clipping: to the source, then to the clip, the two starts moved
// together; the length left.
int clipAxis(int& src, int length, int& dst, int sourceLength, int clipStart, int clipLength) {
    if (src < 0) {
        length += src;
        dst -= src;
        src = 0;
    }
    length = std::min(length, sourceLength - src);
    if (const int d = clipStart - dst; d > 0) {
        length -= d;
        dst += d;
        src += d;
    }
    if (const int d = dst + length - clipStart - clipLength; d > 0) length -= d;
    return length;
}

}  // namespace

BlitPlan planBlit(PixelSize source, PixelRect srcRect, int dstX, int dstY, PixelRect clip) {
    BlitPlan plan;
    int srcX = srcRect.x, srcY = srcRect.y;
    const int w = clipAxis(srcX, srcRect.w, dstX, source.width, clip.x, clip.w);
    const int h = clipAxis(srcY, srcRect.h, dstY, source.height, clip.y, clip.h);
    if (w <= 0 || h <= 0) return plan;
    plan.srcX = srcX;
    plan.srcY = srcY;
    plan.dst = PixelRect{dstX, dstY, w, h};
    return plan;
}

namespace {

// x / 255 for every x up to 255 * 255, as SDL's divisions give it.
inline uint32_t div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// One pixel: the source's colour tinted and weighted by its tinted alpha, over the target's.
// m holds the tint in target byte order; s and d are bytes in target order, alpha last.
inline void blendPixel(const uint8_t s[4], uint8_t d[4], const uint32_t m[4]) {
    const uint32_t a = div255(s[3] * m[3]);
    for (int c = 0; c < 3; ++c) {
        const uint32_t v = div255(div255(s[c] * m[c]) * a);
        d[c] = static_cast<uint8_t>(v + div255((255 - a) * d[c]));
    }
    d[3] = static_cast<uint8_t>(a + div255((255 - a) * d[3]));
}

#if defined(__SSE2__)
inline __m128i div255x8(__m128i x) {
    const __m128i one = _mm_set1_epi16(1);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
}

// Two pixels widened to 16 bits each channel, in target order.
inline __m128i blendTwo(__m128i s, __m128i d, __m128i m, bool swap) {
    if (swap) {
        s = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 0, 1, 2));
        s = _mm_shufflehi_epi16(s, _MM_SHUFFLE(3, 0, 1, 2));
    }
    const __m128i t = div255x8(_mm_mullo_epi16(s, m));   // tinted colour, tinted alpha
    __m128i a = _mm_shufflelo_epi16(t, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i full = _mm_set1_epi16(255);
    // The alpha lane is weighted by 255: it stays the tinted alpha.
    const __m128i weight = _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, full));
    const __m128i src = div255x8(_mm_mullo_epi16(t, weight));
    const __m128i rest = div255x8(_mm_mullo_epi16(_mm_sub_epi16(full, a), d));
    return _mm_add_epi16(src, rest);
}

inline __m128i tintTwo(__m128i s, __m128i m, bool swap) {
    if (swap) {
        s = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 0, 1, 2));
        s = _mm_shufflehi_epi16(s, _MM_SHUFFLE(3, 0, 1, 2));
    }
    return div255x8(_mm_mullo_epi16(s, m));
}
#endif

// n source pixels (R, G, B, A) onto n target pixels: blended, or their tinted colour put in place.
template <bool Swap>
void blendRow(const uint8_t* s, uint8_t* d, int n, const uint32_t m[4], bool blend) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i mv = _mm_set_epi16(static_cast<short>(m[3]), static_cast<short>(m[2]), static_cast<short>(m[1]),
                                     static_cast<short>(m[0]), static_cast<short>(m[3]), static_cast<short>(m[2]),
                                     static_cast<short>(m[1]), static_cast<short>(m[0]));
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphas = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const bool untinted = m[0] == 255 && m[1] == 255 && m[2] == 255 && m[3] == 255;
    for (; x + 4 <= n; x += 4, s += 16, d += 16) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        if (blend) {
            // Four clear texels leave the pixels as they are; four opaque untinted ones replace them.
            const __m128i a = _mm_and_si128(sv, alphas);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xffff) continue;
            if (!Swap && untinted && _mm_movemask_epi8(_mm_cmpeq_epi32(a, alphas)) == 0xffff) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d), sv);
                continue;
            }
        }
        __m128i lo, hi;
        if (blend) {
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
            lo = blendTwo(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), mv, Swap);
            hi = blendTwo(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero), mv, Swap);
        } else {
            lo = tintTwo(_mm_unpacklo_epi8(sv, zero), mv, Swap);
            hi = tintTwo(_mm_unpackhi_epi8(sv, zero), mv, Swap);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < n; ++x, s += 4, d += 4) {
        const uint8_t px[4] = {Swap ? s[2] : s[0], s[1], Swap ? s[0] : s[2], s[3]};
        if (blend) {
            blendPixel(px, d, m);
        } else {
            for (int c = 0; c < 4; ++c) d[c] = static_cast<uint8_t>(div255(px[c] * m[c]));
        }
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define TB_WIDE_KERNELS 1
// The same arithmetic eight pixels at a time, for processors with AVX2 (checked when first used).
__attribute__((target("avx2"))) inline __m256i div255x16(__m256i x) {
    const __m256i one = _mm256_set1_epi16(1);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
}

__attribute__((target("avx2"))) inline __m256i swapped(__m256i s, bool swap) {
    if (!swap) return s;
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
}

__attribute__((target("avx2"))) inline __m256i blendFour(__m256i s, __m256i d, __m256i m, bool swap) {
    const __m256i t = div255x16(_mm256_mullo_epi16(swapped(s, swap), m));
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(t, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i weight = _mm256_blendv_epi8(a, full, alphaLanes);
    const __m256i src = div255x16(_mm256_mullo_epi16(t, weight));
    const __m256i rest = div255x16(_mm256_mullo_epi16(_mm256_sub_epi16(full, a), d));
    return _mm256_add_epi16(src, rest);
}

template <bool Swap>
__attribute__((target("avx2"))) void blendRowWide(const uint8_t* s, uint8_t* d, int n, const uint32_t m[4], bool blend) {
    const __m256i mv = _mm256_set_epi16(
        static_cast<short>(m[3]), static_cast<short>(m[2]), static_cast<short>(m[1]), static_cast<short>(m[0]),
        static_cast<short>(m[3]), static_cast<short>(m[2]), static_cast<short>(m[1]), static_cast<short>(m[0]),
        static_cast<short>(m[3]), static_cast<short>(m[2]), static_cast<short>(m[1]), static_cast<short>(m[0]),
        static_cast<short>(m[3]), static_cast<short>(m[2]), static_cast<short>(m[1]), static_cast<short>(m[0]));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphas = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    const bool untinted = m[0] == 255 && m[1] == 255 && m[2] == 255 && m[3] == 255;
    int x = 0;
    for (; x + 8 <= n; x += 8, s += 32, d += 32) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        if (blend) {
            const __m256i a = _mm256_and_si256(sv, alphas);
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, zero)) == -1) continue;
            if (!Swap && untinted && _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alphas)) == -1) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), sv);
                continue;
            }
        }
        __m256i lo, hi;
        if (blend) {
            const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
            lo = blendFour(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero), mv, Swap);
            hi = blendFour(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero), mv, Swap);
        } else {
            lo = div255x16(_mm256_mullo_epi16(swapped(_mm256_unpacklo_epi8(sv, zero), Swap), mv));
            hi = div255x16(_mm256_mullo_epi16(swapped(_mm256_unpackhi_epi8(sv, zero), Swap), mv));
        }
        // Unpacking and packing both work within each 128-bit half: the pixels keep their places.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_packus_epi16(lo, hi));
    }
    blendRow<Swap>(s, d, n - x, m, blend);
}
#endif

#if defined(TB_WIDE_KERNELS)
// fillTriangle's blend, eight pixels at a time: each channel k + (d * keep >> 8), saturated; k holds
// the source's part for the four channels. Returns how many pixels it did (a multiple of 8).
__attribute__((target("avx2"))) int fillRowWide(uint8_t* d, int n, const uint16_t k[4], uint32_t keep) {
    const __m256i kv = _mm256_set_epi16(
        static_cast<short>(k[3]), static_cast<short>(k[2]), static_cast<short>(k[1]), static_cast<short>(k[0]),
        static_cast<short>(k[3]), static_cast<short>(k[2]), static_cast<short>(k[1]), static_cast<short>(k[0]),
        static_cast<short>(k[3]), static_cast<short>(k[2]), static_cast<short>(k[1]), static_cast<short>(k[0]),
        static_cast<short>(k[3]), static_cast<short>(k[2]), static_cast<short>(k[1]), static_cast<short>(k[0]));
    const __m256i keepv = _mm256_set1_epi16(static_cast<short>(keep));
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint8_t* p = d + i * 4;
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i lo = _mm256_add_epi16(kv, _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), keepv), 8));
        const __m256i hi = _mm256_add_epi16(kv, _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), keepv), 8));
        // Within each 128-bit half, as the unpacking: the pixels keep their places.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_packus_epi16(lo, hi));
    }
    return i;
}
#endif

bool& wideWanted() {
#if defined(TB_WIDE_KERNELS)
    static bool wanted = __builtin_cpu_supports("avx2");
#else
    static bool wanted = false;
#endif
    return wanted;
}

// A row through the widest kernel there is.
template <bool Swap>
void blendRun(const uint8_t* s, uint8_t* d, int n, const uint32_t m[4], bool blend) {
#if defined(TB_WIDE_KERNELS)
    if (wideWanted()) {
        blendRowWide<Swap>(s, d, n, m, blend);
        return;
    }
#endif
    blendRow<Swap>(s, d, n, m, blend);
}

template <bool Swap>
void blitRows(const uint8_t* source, int sourcePitch, const BlitPlan& plan, const uint8_t tint[4],
              const BlitPixels& target) {
    const uint32_t m[4] = {Swap ? tint[2] : tint[0], tint[1], Swap ? tint[0] : tint[2], tint[3]};
    for (int y = 0; y < plan.dst.h; ++y) {
        const uint8_t* s = source + static_cast<ptrdiff_t>(plan.srcY + y) * sourcePitch + plan.srcX * 4;
        uint8_t* d = target.pixels + static_cast<ptrdiff_t>(plan.dst.y + y) * target.pitch + plan.dst.x * 4;
        blendRun<Swap>(s, d, plan.dst.w, m, true);
    }
}

// Floor division with its remainder in [0, d), d > 0.
struct Stepped {
    int64_t q = 0, r = 0;
    void set(int64_t n, int64_t d) {
        q = n / d;
        r = n - q * d;
        if (r < 0) {
            r += d;
            --q;
        }
    }
    void add(const Stepped& s, int64_t d) {
        q += s.q;
        r += s.r;
        if (r >= d) {
            r -= d;
            ++q;
        }
    }
    // n / d truncated toward zero, as C divides.
    int64_t truncated() const { return q < 0 && r != 0 ? q + 1 : q; }
};

int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

int32_t cross(int ax, int ay, int bx, int by, int cx, int cy) {
    return wrap(static_cast<int64_t>(bx - ax) * (cy - ay) - static_cast<int64_t>(by - ay) * (cx - ax));
}

bool topLeft(int ax, int ay, int bx, int by, bool clockwise) {
    if (clockwise) return (ay == by && ax < bx) || by < ay;
    return (ay == by && bx < ax) || ay < by;
}

// The edge walk SDL_triangle.c makes for a triangle: its clipped bounding box, and per row the
// run of pixels inside all three edges.
struct EdgeWalk {
    PixelRect box;
    int32_t area = 0;
    int32_t stepX[3] = {}, stepY[3] = {}, row[3] = {};
    int bias[3] = {};

    // False when nothing is drawn.
    bool start(const int x[3], const int y[3], PixelRect target, PixelRect clip) {
        int dx[3], dy[3];
        for (int i = 0; i < 3; ++i) {
            dx[i] = static_cast<int>(static_cast<uint32_t>(x[i]) << 1);   // half pixels
            dy[i] = static_cast<int>(static_cast<uint32_t>(y[i]) << 1);
        }
        area = cross(dx[0], dy[0], dx[1], dy[1], dx[2], dy[2]);
        if (area == 0) return false;
        const int minX = std::min({dx[0], dx[1], dx[2]}), maxX = std::max({dx[0], dx[1], dx[2]});
        const int minY = std::min({dy[0], dy[1], dy[2]}), maxY = std::max({dy[0], dy[1], dy[2]});
        box = PixelRect{minX >> 1, minY >> 1, (maxX - minX) >> 1, (maxY - minY) >> 1};
        auto intersect = [](PixelRect a, PixelRect b) {
            if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return PixelRect{a.x, a.y, 0, 0};
            const int x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.w, b.x + b.w);
            const int y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.h, b.y + b.h);
            return PixelRect{x0, y0, x1 - x0, y1 - y0};
        };
        box = intersect(intersect(box, target), clip);
        if (box.w <= 0 || box.h <= 0) return false;
        const bool clockwise = area > 0;
        area = std::abs(area);
        const int sign = clockwise ? 1 : -1;
        const int px = box.x * 2 + 1, py = box.y * 2 + 1;
        for (int i = 0; i < 3; ++i) {
            const int a = (i + 1) % 3, b = (i + 2) % 3;   // the edge opposite corner i
            stepX[i] = sign * wrap(int64_t{dy[a] - dy[b]} * 2);
            stepY[i] = sign * wrap(int64_t{dx[b] - dx[a]} * 2);
            row[i] = sign * cross(dx[a], dy[a], dx[b], dy[b], px, py);
            bias[i] = topLeft(dx[a], dy[a], dx[b], dy[b], clockwise) ? 0 : -1;
        }
        return true;
    }
    // The run [first, last) of the current row inside all three edges.
    void run(int& first, int& last) const {
        first = 0;
        last = box.w;
        for (int i = 0; i < 3; ++i) {
            const int64_t w = int64_t{row[i]} + bias[i], step = stepX[i];
            if (step == 0) {
                if (w < 0) last = 0;
            } else if (step > 0) {
                if (w < 0) first = static_cast<int>(std::max<int64_t>(first, (-w + step - 1) / step));
            } else if (w < 0) {
                last = 0;
            } else {
                last = static_cast<int>(std::min<int64_t>(last, w / -step + 1));
            }
        }
    }
    void nextRow() {
        for (int i = 0; i < 3; ++i) row[i] += stepY[i];
    }
};

}  // namespace

void fillTriangle(const int x[3], const int y[3], const uint8_t color[4], bool blend, PixelRect clip,
                  const BlitPixels& target) {
    EdgeWalk walk;
    if (!walk.start(x, y, PixelRect{0, 0, target.width, target.height}, clip)) return;
    const bool swap = target.bgra;
    const uint8_t c[4] = {swap ? color[2] : color[0], color[1], swap ? color[0] : color[2], color[3]};
    const uint32_t a = color[3];
    if (blend && a == 0) return;
    uint32_t pixel;
    std::memcpy(&pixel, c, 4);
    // SDL's blitter: each channel (s * a >> 8) + (d * (255 - a) >> 8), alpha's source weighed 255.
    const uint16_t k[4] = {static_cast<uint16_t>(c[0] * a >> 8), static_cast<uint16_t>(c[1] * a >> 8),
                           static_cast<uint16_t>(c[2] * a >> 8), static_cast<uint16_t>(c[3] * 255 >> 8)};
    const uint32_t keep = 255 - a;
    for (int yy = 0; yy < walk.box.h; ++yy, walk.nextRow()) {
        int first = 0, last = 0;
        walk.run(first, last);
        if (first >= last) continue;
        uint8_t* d = target.pixels + static_cast<ptrdiff_t>(walk.box.y + yy) * target.pitch +
                     static_cast<ptrdiff_t>(walk.box.x + first) * 4;
        const int n = last - first;
        if (!blend || a == 255) {
            for (int i = 0; i < n; ++i) std::memcpy(d + i * 4, &pixel, 4);
            continue;
        }
        int i = 0;
#if defined(TB_WIDE_KERNELS)
        if (wideWanted()) i = fillRowWide(d, n, k, keep);
#endif
#if defined(__SSE2__)
        const __m128i kv = _mm_set_epi16(static_cast<short>(k[3]), static_cast<short>(k[2]), static_cast<short>(k[1]),
                                         static_cast<short>(k[0]), static_cast<short>(k[3]), static_cast<short>(k[2]),
                                         static_cast<short>(k[1]), static_cast<short>(k[0]));
        const __m128i keepv = _mm_set1_epi16(static_cast<short>(keep));
        const __m128i zero = _mm_setzero_si128();
        for (; i + 4 <= n; i += 4) {
            uint8_t* p = d + i * 4;
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i lo = _mm_add_epi16(kv, _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), keepv), 8));
            const __m128i hi = _mm_add_epi16(kv, _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), keepv), 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; i < n; ++i)
            for (int ch = 0; ch < 4; ++ch) {
                uint8_t& v = d[i * 4 + ch];
                v = static_cast<uint8_t>(std::min<uint32_t>(255, k[ch] + (v * keep >> 8)));
            }
    }
}

void blitTriangle(const uint8_t* source, int sourcePitch, PixelSize sourceSize, TexturedTriangle t,
                  const uint8_t tint[4], bool blend, PixelRect clip, const BlitPixels& target) {
    EdgeWalk walk;
    if (!walk.start(t.x, t.y, PixelRect{0, 0, target.width, target.height}, clip)) return;
    // The largest texel coordinate is one past the last texel drawn.
    {
        const int maxU = std::max({t.u[0], t.u[1], t.u[2]}), minU = std::min({t.u[0], t.u[1], t.u[2]});
        const int maxV = std::max({t.v[0], t.v[1], t.v[2]}), minV = std::min({t.v[0], t.v[1], t.v[2]});
        for (int i = 0; i < 3; ++i) {
            if (maxU - minU > 0 && t.u[i] == maxU) --t.u[i];
            if (maxV - minV > 0 && t.v[i] == maxV) --t.v[i];
        }
    }
    const int64_t area = walk.area;
    const int64_t su0 = t.u[0] - t.u[2], su1 = t.u[1] - t.u[2], sv0 = t.v[0] - t.v[2], sv1 = t.v[1] - t.v[2];
    const int64_t cu = wrap(int64_t{t.u[2]} * area), cv = wrap(int64_t{t.v[2]} * area);
    Stepped du, dv;
    du.set(int64_t{walk.stepX[0]} * su0 + int64_t{walk.stepX[1]} * su1, area);
    dv.set(int64_t{walk.stepX[0]} * sv0 + int64_t{walk.stepX[1]} * sv1, area);

    const bool swap = target.bgra;
    const uint32_t m[4] = {swap ? tint[2] : tint[0], tint[1], swap ? tint[0] : tint[2], tint[3]};
    static thread_local std::vector<uint8_t> texels;
    texels.resize(static_cast<size_t>(walk.box.w) * 4);
    for (int y = 0; y < walk.box.h; ++y, walk.nextRow()) {
        int first = 0, last = 0;
        walk.run(first, last);
        if (first < last) {
            const int64_t w0 = int64_t{walk.row[0]} + int64_t{walk.stepX[0]} * first,
                          w1 = int64_t{walk.row[1]} + int64_t{walk.stepX[1]} * first;
            Stepped u, v;
            u.set(w0 * su0 + w1 * su1 + cu, area);
            v.set(w0 * sv0 + w1 * sv1 + cv, area);
            bool inside = true;
            uint8_t* out = texels.data();
            // The texel coordinates are linear along the row: where they are not negative at both
            // ends of the run (so truncating is flooring) and land inside the picture there, every
            // texel between does, and the checks can go.
            const int n = last - first;
            const int64_t wl0 = w0 + int64_t{walk.stepX[0]} * (n - 1), wl1 = w1 + int64_t{walk.stepX[1]} * (n - 1);
            Stepped ul, vl;
            ul.set(wl0 * su0 + wl1 * su1 + cu, area);
            vl.set(wl0 * sv0 + wl1 * sv1 + cv, area);
            const int64_t size = int64_t{sourcePitch} * sourceSize.height;
            const bool plain = u.q >= 0 && v.q >= 0 && ul.q >= 0 && vl.q >= 0 &&
                               std::max(v.q, vl.q) * sourcePitch + std::max(u.q, ul.q) * 4 <= size - 4;
            if (plain && dv.q == 0 && dv.r == 0) {
                const uint8_t* line = source + v.q * sourcePitch;
                if (du.q == 1 && du.r == 0) {   // one texel a pixel
                    std::memcpy(out, line + u.q * 4, static_cast<size_t>(n) * 4);
                } else {
                    // Two walks, over the even and the odd pixels, so neither waits on the other.
                    Stepped even = u, odd = u, two = du;
                    odd.add(du, area);
                    two.add(du, area);
                    int x = 0;
                    for (; x + 1 < n; x += 2, out += 8) {
                        std::memcpy(out, line + even.q * 4, 4);
                        std::memcpy(out + 4, line + odd.q * 4, 4);
                        even.add(two, area);
                        odd.add(two, area);
                    }
                    if (x < n) std::memcpy(out, line + even.q * 4, 4);
                }
            } else if (plain) {
                for (int x = 0; x < n; ++x, out += 4) {
                    std::memcpy(out, source + v.q * sourcePitch + u.q * 4, 4);
                    u.add(du, area);
                    v.add(dv, area);
                }
            } else {
                for (int x = first; x < last; ++x, out += 4) {
                    // SDL reads the texel at that place in memory, even one column past a row's end (a
                    // triangle whose texels are one column wide at the right edge): so does this. Past
                    // the picture's memory altogether it reads what is not there: such a row is left.
                    const int64_t at = v.truncated() * sourcePitch + u.truncated() * 4;
                    if (at < 0 || at > size - 4) {
                        inside = false;
                        break;
                    }
                    std::memcpy(out, source + at, 4);
                    u.add(du, area);
                    v.add(dv, area);
                }
            }
            uint8_t* d = target.pixels + static_cast<ptrdiff_t>(walk.box.y + y) * target.pitch +
                         static_cast<ptrdiff_t>(walk.box.x + first) * 4;
            if (inside) {
                if (swap) blendRun<true>(texels.data(), d, last - first, m, blend);
                else blendRun<false>(texels.data(), d, last - first, m, blend);
            }
        }
    }
}

bool softwareBlitWide() { return wideWanted(); }

void setSoftwareBlitWide(bool on) {
#if defined(TB_WIDE_KERNELS)
    wideWanted() = on && __builtin_cpu_supports("avx2");
#else
    (void)on;
#endif
}

void blitTintedBlend(const uint8_t* source, int sourcePitch, const BlitPlan& plan, const uint8_t tint[4],
                     const BlitPixels& target) {
    if (plan.dst.w <= 0 || plan.dst.h <= 0) return;
    if (target.bgra) blitRows<true>(source, sourcePitch, plan, tint, target);
    else blitRows<false>(source, sourcePitch, plan, tint, target);
}

}  // namespace tb

#include "engine/render/DamageRegion.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace tb {

bool isEmpty(const PixelRect& r) { return r.w <= 0 || r.h <= 0; }

PixelRect intersection(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return PixelRect{};
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

PixelRect boundingBox(const PixelRect& a, const PixelRect& b) {
    if (isEmpty(a)) return b;
    if (isEmpty(b)) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

bool contains(const PixelRect& outer, const PixelRect& inner) {
    return isEmpty(inner) || (inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
                              inner.y + inner.h <= outer.y + outer.h);
}

PixelRect triangleBounds(const Vertex* vertices, int vertexCount, std::optional<PixelRect> clip, int width,
                         int height) {
    const PixelRect output{0, 0, width, height};
    const PixelRect limit = clip ? intersection(output, *clip) : output;
    if (vertexCount <= 0) return PixelRect{};
    float x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return limit;
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    // Past the output the exact figure does not matter; clamping first keeps the sums in range.
    auto pixel = [](float v, int lo, int hi) { return static_cast<int>(std::clamp(v, float(lo), float(hi))); };
    const int left = pixel(std::floor(x0), -2, width + 2) - 1, top = pixel(std::floor(y0), -2, height + 2) - 1;
    const int right = pixel(std::ceil(x1), -2, width + 2) + 1, bottom = pixel(std::ceil(y1), -2, height + 2) + 1;
    return intersection(limit, PixelRect{left, top, right - left, bottom - top});
}

namespace {

uint64_t mixKey(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 1099511628211ull;
}

uint64_t clipKey(const std::optional<PixelRect>& clip) {
    if (!clip) return 0x51ull;
    uint64_t h = 0x77ull;
    for (int v : {clip->x, clip->y, clip->w, clip->h}) h = mixKey(h, static_cast<uint32_t>(v));
    return h;
}

bool sameDrawing(const DrawnCommand& a, const DrawnCommand& b) { return a.draws && b.draws && a.key == b.key; }

}  // namespace

std::vector<DrawnCommand> drawnCommands(const FrameCommands& frame, int width, int height,
                                        const std::function<bool(TextureId)>& alive) {
    using Kind = FrameCommands::Command::Kind;
    std::vector<DrawnCommand> out;
    out.reserve(frame.size());
    std::optional<PixelRect> clip;
    for (size_t i = 0; i < frame.size(); ++i) {
        const FrameCommands::Command& c = frame[i];
        if (c.kind == Kind::Clip) {
            clip = c.clip;
            continue;
        }
        DrawnCommand d;
        d.index = i;
        if (c.kind == Kind::Clear) {
            clip.reset();
            d.key = mixKey(c.own, 0xc1ull);
            d.bounds = PixelRect{0, 0, width, height};
        } else {
            d.key = mixKey(c.own, clipKey(clip));
            d.clip = clip;
            d.bounds = triangleBounds(frame.vertices(c), c.vertexCount, clip, width, height);
            d.draws = c.texture == 0 || alive(c.texture);
        }
        out.push_back(d);
    }
    return out;
}

std::vector<PixelRect> changedRegion(const std::vector<DrawnCommand>& last, const std::vector<DrawnCommand>& now) {
    // The same leading and trailing commands, then a match in order for the rest: for each of
    // this frame's commands the first equal one of the last frame after the previous match.
    // Whatever stays unmatched is what changed.
    size_t prefix = 0;
    while (prefix < last.size() && prefix < now.size() && sameDrawing(last[prefix], now[prefix])) ++prefix;
    size_t suffix = 0;
    while (suffix < last.size() - prefix && suffix < now.size() - prefix &&
           sameDrawing(last[last.size() - 1 - suffix], now[now.size() - 1 - suffix]))
        ++suffix;
    const size_t lastEnd = last.size() - suffix, nowEnd = now.size() - suffix;

    std::unordered_map<uint64_t, std::vector<size_t>> byKey;   // last frame's middle, in order
    for (size_t i = prefix; i < lastEnd; ++i)
        if (last[i].draws) byKey[last[i].key].push_back(i);
    std::unordered_map<uint64_t, size_t> cursor;
    std::vector<bool> lastMatched(last.size(), false);
    std::vector<PixelRect> changed;
    size_t after = prefix;   // the next match must lie at or past this index of `last`
    for (size_t j = prefix; j < nowEnd; ++j) {
        bool matched = false;
        if (now[j].draws) {
            auto it = byKey.find(now[j].key);
            if (it != byKey.end()) {
                size_t& k = cursor[now[j].key];
                while (k < it->second.size() && it->second[k] < after) ++k;
                if (k < it->second.size()) {
                    lastMatched[it->second[k]] = true;
                    after = it->second[k] + 1;
                    ++k;
                    matched = true;
                }
            }
        }
        if (!matched && !isEmpty(now[j].bounds)) changed.push_back(now[j].bounds);
    }
    for (size_t i = prefix; i < lastEnd; ++i)
        if (!lastMatched[i] && !isEmpty(last[i].bounds)) changed.push_back(last[i].bounds);
    // Joining is quadratic; past a hundred or so changes (a moving camera) one box does as well.
    // Below that, a few fighters settling on the floor stay apart from each other.
    constexpr size_t kMostRects = 128;
    if (changed.size() > kMostRects) {
        PixelRect box;
        for (const PixelRect& r : changed) box = boundingBox(box, r);
        changed.assign(1, box);
    }
    joinOverlapping(changed);
    return changed;
}

void joinOverlapping(std::vector<PixelRect>& rects) {
    std::erase_if(rects, [](const PixelRect& r) { return isEmpty(r); });
    // A rectangle costs a pass over the commands it touches; close ones are cheaper drawn as one,
    // when the box around both adds at most as many pixels as they have (and a 64 by 64 square).
    constexpr long long kMostSlack = 64 * 64;
    // After each join the grown rectangle is checked against the rest again, so one pass over the
    // pairs joins a cluster of changes (the parts of a fighter) without starting over.
    bool joined = true;
    while (joined) {
        joined = false;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size();) {
                const PixelRect box = boundingBox(rects[i], rects[j]);
                const long long both = area(rects[i]) + area(rects[j]);
                if (!isEmpty(intersection(rects[i], rects[j])) || area(box) <= both + std::min(both, kMostSlack)) {
                    rects[i] = box;
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                    j = i + 1;
                } else {
                    ++j;
                }
            }
    }
}

}  // namespace tb

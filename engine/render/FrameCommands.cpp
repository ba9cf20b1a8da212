#include "engine/render/FrameCommands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tb {

namespace {

// FNV-1a over raw bytes: the vertices are plain floats, so equal bytes mean an equal picture.
constexpr uint64_t kOffset = 1469598103934665603ull;
uint64_t mix(uint64_t h, const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}
template <class T> uint64_t mixValue(uint64_t h, const T& v) { return mix(h, &v, sizeof v); }

}  // namespace

uint8_t colorByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

void FrameCommands::reset() {
    commands_.clear();
    vertices_.clear();
    indices_.clear();
}

void FrameCommands::push(Command c, uint64_t own) {
    const uint64_t before = commands_.empty() ? kOffset : commands_.back().hash;
    c.hash = mixValue(before, own) * 31 + own;
    c.own = own;
    commands_.push_back(c);
}

void FrameCommands::addClear(Color color) {
    Command c;
    c.kind = Command::Kind::Clear;
    c.clear = color;
    push(c, mixValue(mixValue(kOffset, 1), color));
}

void FrameCommands::addClip(std::optional<PixelRect> rect) {
    Command c;
    c.kind = Command::Kind::Clip;
    c.clip = rect;
    uint64_t h = mixValue(kOffset, 2);
    h = mixValue(h, rect.has_value());
    if (rect) h = mixValue(h, *rect);
    push(c, h);
}

void FrameCommands::addTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                                 int indexCount) {
    Command c;
    c.kind = Command::Kind::Triangles;
    c.texture = texture;
    c.firstVertex = static_cast<int>(vertices_.size());
    c.vertexCount = vertexCount;
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    c.firstIndex = static_cast<int>(indices_.size());
    c.indexCount = indices && indexCount > 0 ? indexCount : 0;
    if (c.indexCount > 0) indices_.insert(indices_.end(), indices, indices + indexCount);
    uint64_t h = mixValue(mixValue(kOffset, 3), texture);
    // A device draws a colour as four bytes, each component clamped to [0, 1]: one colour for
    // every vertex (a tinted sprite, a label) is hashed as those bytes, so a colour that changes
    // past what can show (a fade that runs on beyond opaque) does not count as another picture.
    // Colours that differ between vertices are hashed as they are: a triangle split in two gets
    // its new vertices' colours by interpolating the floats.
    const bool oneColor = vertexCount > 0 && std::all_of(vertices, vertices + vertexCount, [&](const Vertex& v) {
        return v.color.r == vertices[0].color.r && v.color.g == vertices[0].color.g &&
               v.color.b == vertices[0].color.b && v.color.a == vertices[0].color.a;
    });
    if (oneColor) {
        const Color& c = vertices[0].color;
        const uint8_t shown[4] = {colorByte(c.r), colorByte(c.g), colorByte(c.b), colorByte(c.a)};
        h = mix(mixValue(h, 1), shown, sizeof shown);
        for (int i = 0; i < vertexCount; ++i) {
            const float place[4] = {vertices[i].x, vertices[i].y, vertices[i].u, vertices[i].v};
            h = mix(h, place, sizeof place);
        }
    } else {
        h = mix(mixValue(h, 2), vertices, sizeof(Vertex) * static_cast<size_t>(vertexCount));
    }
    if (c.indexCount > 0) h = mix(h, indices, sizeof(int) * static_cast<size_t>(indexCount));
    h = mixValue(h, c.indexCount);
    push(c, h);
}

std::optional<PixelRect> FrameCommands::clipAfter(size_t n) const {
    for (size_t i = n; i-- > 0;) {
        if (commands_[i].kind == Command::Kind::Clip) return commands_[i].clip;
        if (commands_[i].kind == Command::Kind::Clear) return std::nullopt;
    }
    return std::nullopt;
}

size_t FrameCommands::commonPrefix(const FrameCommands& a, const FrameCommands& b) {
    // The hashes chain, so the shared part is found by bisection.
    size_t lo = 0, hi = std::min(a.size(), b.size());
    while (lo < hi) {
        size_t mid = (lo + hi + 1) / 2;
        if (a[mid - 1].hash == b[mid - 1].hash) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

}  // namespace tb

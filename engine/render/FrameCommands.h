#pragma once

#include "engine/render/RenderDevice.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tb {

// The byte a software device draws for a colour component: clamped to [0, 1], rounded.
uint8_t colorByte(float v);

// One frame's drawing, kept so the next frame can tell which leading part of it is unchanged.
// Each command carries a hash of itself and of every command before it, so two frames agree on
// their first n commands exactly when their n-th hashes are equal.
class FrameCommands {
public:
    struct Command {
        enum class Kind { Clear, Triangles, Clip } kind = Kind::Clear;
        Color clear;                      // Clear; it also resets the clip rectangle
        std::optional<PixelRect> clip;    // Clip
        TextureId texture = 0;            // Triangles
        int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        uint64_t hash = 0;                // of this command and all before it
        uint64_t own = 0;                 // of this command alone
    };

    void reset();
    void addClear(Color color);
    void addTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices, int indexCount);
    void addClip(std::optional<PixelRect> rect);

    size_t size() const { return commands_.size(); }
    const Command& operator[](size_t i) const { return commands_[i]; }
    const Vertex* vertices(const Command& c) const { return vertices_.data() + c.firstVertex; }
    const int* indices(const Command& c) const { return c.indexCount > 0 ? indices_.data() + c.firstIndex : nullptr; }
    // The clip rectangle in force after the first n commands.
    std::optional<PixelRect> clipAfter(size_t n) const;
    // How many leading commands two frames share.
    static size_t commonPrefix(const FrameCommands& a, const FrameCommands& b);

private:
    void push(Command c, uint64_t own);
    std::vector<Command> commands_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace tb

#pragma once

#include <cstdint>
#include <functional>

namespace tb {

// A generational index into the world's object table. Generation 0 is "none"; a destroyed
// object's slot gets a new generation, so every old handle to it reads as gone.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;

    constexpr bool isNone() const { return generation == 0; }
    friend constexpr bool operator==(ObjectId, ObjectId) = default;
};

}  // namespace tb

template <>
struct std::hash<tb::ObjectId> {
    size_t operator()(tb::ObjectId id) const noexcept {
        return (static_cast<size_t>(id.generation) << 32) ^ id.index;
    }
};

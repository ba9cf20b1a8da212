#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec2.hpp>

#include <utility>
#include <vector>

namespace tb {

template <class T> class TypeBuilder;

// Keeps the fighters' floating health bars from piling up: once the bars have followed their
// bodies (after every frame), a bar that would cover another is lifted just above it, so when
// fighters cluster their bars stand in a legible stack, each still over its own fighter's x. The
// lift eases in and out, so bars glide rather than jump. One in every battle is enough.
class hpBarStack : public Component {
public:
    static void Describe(TypeBuilder<hpBarStack>& t);

    glm::vec2 barSize{2.8f, 0.6f};   // world units a bar takes, its frame included
    float gap = 0.08f;               // world units between two stacked bars
    float rate = 14;                 // per second: how fast a bar glides to its place

    // How far each bar at `at` (bar centres, world units) is lifted: the lowest first, each above
    // every bar already placed that it would touch. `shown` (optional) is each bar's lift as drawn
    // now: the bars are taken in the order they stand on screen, so a stack keeps its order while
    // the fighters under it jostle, rather than bars swapping places every frame.
    static std::vector<float> lifts(const std::vector<glm::vec2>& at, glm::vec2 size, float gap,
                                    const std::vector<float>& shown = {});

    void LateUpdate() override;

private:
    std::vector<std::pair<ObjRef, float>> shown_;   // each bar with its lift as drawn
};

}  // namespace tb

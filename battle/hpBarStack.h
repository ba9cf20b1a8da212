#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec2.hpp>

#include <vector>

namespace tb {

template <class T> class TypeBuilder;

// Keeps the fighters' floating health bars from piling up: once the bars have followed their
// bodies (after every frame), a bar that would cover another is lifted just above it, so when
// fighters cluster their bars stand in a legible stack, each still over its own fighter's x. The
// lift eases in and out, so bars glide rather than jump. One in every battle is enough. Bars
// enlist as they start to follow their bodies and leave when they are destroyed, so a frame
// touches the bars alone, not the whole scene.
class hpBar;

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

    // The active stack of the world's battle, or none.
    static hpBarStack* find(const World& world);
    // The bar takes part from now on (once, however often it is enlisted); it leaves when it is
    // destroyed. Bars take their turns in the order they enlisted.
    void enlist(hpBar& bar);

    // Takes in the bars that already follow their bodies (a stack made or switched on mid-fight).
    void OnEnable() override;
    void LateUpdate() override;

private:
    struct Entry {
        Ref<hpBar> bar;
        float lift = 0;   // as drawn; 0 while the bar is out of the stack
    };
    std::vector<Entry> bars_;
    // Scratch of every frame, kept for its room.
    std::vector<Object*> shownBars_;
    std::vector<Entry*> shownEntries_;
    std::vector<glm::vec2> at_;
    std::vector<float> drawn_;
};

}  // namespace tb

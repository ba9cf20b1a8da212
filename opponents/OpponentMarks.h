#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

#include <vector>

namespace tb {

template <class T> class TypeBuilder;
class Object;

// Tells the opponents of a crowded battle apart at a glance: when the match lists two opponents or
// more, each gets a colour of its own, in the order the match lists them, for the whole fight:
// its shirt (the body's picture, over the warm enemy look that its head and limbs keep), the frame
// of its health bar and its off-screen pointer. A lone opponent keeps the plain enemy look.
class OpponentMarks : public Component {
public:
    static void Describe(TypeBuilder<OpponentMarks>& t);

    std::vector<Color> colors;   // one per opponent, repeated when there are more opponents

    // On the first frame, once every fighter has been dressed in its skin.
    void Update() override;

    // Paints one opponent's body, bar frame and pointer.
    static void mark(Object& body, Color color);
};

}  // namespace tb

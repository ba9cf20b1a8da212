#pragma once

#include "engine/core/Component.h"

namespace tb {

template <class T> class TypeBuilder;

// Puts the text mesh of its object above the sprites: before its first frame the text's sorting
// order becomes `Order`.
class OnTextLayer : public Component {
public:
    static void Describe(TypeBuilder<OnTextLayer>& t);

    int Order = 0;  // the text's sorting order; 0 means 500, above every sprite of the game

    void Start() override;
};

}  // namespace tb

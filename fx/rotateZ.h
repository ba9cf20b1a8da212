#pragma once

#include "engine/core/Component.h"

namespace tb {

template <class T> class TypeBuilder;

// A spinner: turns its object about its own z axis at 300 degrees per second of scaled time.
class rotateZ : public Component {
public:
    static void Describe(TypeBuilder<rotateZ>& t);

    void Update() override;
};

}  // namespace tb

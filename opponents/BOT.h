#pragma once

#include "engine/core/Component.h"

namespace tb {

template <class T> class TypeBuilder;

// Placeholder for the bot logic: only the difficulty that the per-mode set-up writes.
class BOT : public Component {
public:
    static void Describe(TypeBuilder<BOT>& t);

    int Difficult = 0;  // 0..10; read by the bot logic before its first frame
};

}  // namespace tb

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tb {

template <class T> class TypeBuilder;

// On the arena button: the arena opens once the story has passed level 10. Before its first frame, with
// "StoryLevel" 11 or more it destroys the caption that explains the lock and leaves the button as it is;
// below that (or when the level is no number) it tints the button's sprite grey and tags its object
// "Untagged", so the menu's touches pass it by.
class unlockOnline : public Component {
public:
    static void Describe(TypeBuilder<unlockOnline>& t);

    static constexpr int kOpensAtLevel = 11;

    ObjRef texts;  // the caption that explains the lock

    void Start() override;
};

}  // namespace tb

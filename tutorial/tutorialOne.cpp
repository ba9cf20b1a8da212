/*
 * Polls the positions of listed objects each frame and moves the chain on once none is beyond the
 * limit.
 */
#include "tutorial/tutorialOne.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace tb {

void tutorialOne::Describe(TypeBuilder<tutorialOne>& t) {
    t.field("nextObject", &tutorialOne::nextObject)
        .field("destObject", &tutorialOne::destObject)
        .field("items", &tutorialOne::items)
        .field("posX", &tutorialOne::posX);
}

void tutorialOne::Update() {
    // With posX 2, items at 1 and 2 pass, while one at 2.1 ends this frame's check.
    for (const ObjRef& item : items)
        if (Object* o = item.get(); o && o->position().x > posX) return;
    if (Object* next = nextObject.get()) next->SetActive(true);
    world().Destroy(&gameObject());
    world().Destroy(destObject.get());
}

}  // namespace tb

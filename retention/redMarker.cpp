/*
 * Removes a marker once nothing it watches exists: Start takes the number of watched objects, and
 * Update compares the empty references with it.
 */
#include "retention/redMarker.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"

#include <algorithm>

namespace tb {

void redMarker::Describe(TypeBuilder<redMarker>& t) {
    t.field("timer", &redMarker::timer)
        .field("objects", &redMarker::objects)
        .field("nullNum", &redMarker::nullNum)
        .field("gift", &redMarker::gift);
}

void redMarker::Start() { nullNum = static_cast<int>(objects.size()); }

void redMarker::Update() {
    timer -= world().time().deltaTime;
    if (timer >= kWatchBelow) return;
    const auto gone = std::count_if(objects.begin(), objects.end(), [](const ObjRef& o) { return !o; });
    // With an empty list both numbers are 0, so the marker goes as soon as the timer allows.
    if (gone < nullNum) return;
    world().Destroy(gift.get());
    world().Destroy(&gameObject());
}

}  // namespace tb

/*
 * Brings the rating panel into view only when adding one visit makes exactly 5: a stored 4 does, a
 * stored 100 does not.
 */
#include "retention/rateIt.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "profile/Profile.h"

namespace tb {

void rateIt::Describe(TypeBuilder<rateIt>&) {}

void rateIt::Start() {
    Profile profile = Profile::of(world());
    if (profile.add(key::RateIts, 1) != 5) return;
    profile.set(key::RateIts, 0);
    gameObject().setPosition({0, 0, 0});
}

}  // namespace tb

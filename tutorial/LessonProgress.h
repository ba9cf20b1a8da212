#pragma once

#include "profile/ProfileKeys.h"

namespace tb {

class World;

namespace lesson {

// The profile flag of a lesson (key::lessonMove, key::lessonWeapon), written once when it ends.
bool learnt(World& world, IntKey lesson);
void markLearnt(World& world, IntKey lesson);

}  // namespace lesson
}  // namespace tb

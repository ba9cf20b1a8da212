#pragma once

#include <string_view>

namespace tb {

class World;

namespace lesson {

// Which lesson a flag stands for; each is written once, when its lesson ends.
enum Lesson { kMove, kWeapon };

// The lesson has ended once in this profile, so it is not played again.
bool learnt(World& world, Lesson which);
void markLearnt(World& world, Lesson which);

}  // namespace lesson
}  // namespace tb

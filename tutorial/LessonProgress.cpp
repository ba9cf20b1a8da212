#include "tutorial/LessonProgress.h"

#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"

namespace tb::lesson {

namespace {
const char* keyOf(Lesson which) { return which == kMove ? "lessonMove" : "lessonWeapon"; }
}  // namespace

bool learnt(World& world, Lesson which) { return world.prefs().getInt(keyOf(which)) == 1; }

void markLearnt(World& world, Lesson which) {
    if (!learnt(world, which)) world.prefs().setInt(keyOf(which), 1);
}

}  // namespace tb::lesson

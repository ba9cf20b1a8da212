/*
 * Keeps a lesson's profile flag: only 1 counts as learnt, and a set flag is not rewritten.
 */
#include "tutorial/LessonProgress.h"

#include "profile/Profile.h"

namespace tb::lesson {

bool learnt(World& world, IntKey lesson) { return Profile::of(world).get(lesson) == 1; }

void markLearnt(World& world, IntKey lesson) {
    if (!learnt(world, lesson)) Profile::of(world).set(lesson, 1);
}

}  // namespace tb::lesson

#pragma once

#include "engine/core/Ref.h"

#include <glm/vec3.hpp>

#include <string_view>

namespace tb {

class World;
class Object;

// What the lessons do to their scene, written once: hint objects shown and hidden by name, the
// lesson sounds, the main camera, and the freeze that a lesson step or a dialog holds.
namespace lesson {

// The scene's object of that name, active or not; `kept` when the scene already set it.
ObjRef findHint(World& world, ObjRef kept, std::string_view name);
void show(ObjRef hint, bool shown);
// Hides at once and destroys at the end of the frame, so nothing of it runs again this frame.
void remove(ObjRef hint);
// The audio source of the scene object `name` ("s_dialog", "s_click", ...).
void playSound(World& world, std::string_view name);
void stopSound(World& world, std::string_view name);
void playSound(Object* holder);
Object* mainCamera();
// The camera moves toward `target` by 2.5 × the unscaled frame time of the way (at most all of it).
void glideCamera(World& world, glm::vec3 target);
// The primary pointer went down this frame.
bool tapped(World& world);

// The first battle's lesson, in both its forms: the spot the player walks to (x > -25 and y > 2,
// both in the same frame), and the moment the opponent enters there, when the walk's hints
// ("ARROW_move" and the moving hint) go.
bool atFirstSpot(const Object* heroBody);
void opponentEnters(World& world, ObjRef movingHint, ObjRef opponent);

// A freeze this lesson holds, lifted only by the lesson itself; a pause or an offer that froze the
// game on its own is never lifted here.
class Freeze {
public:
    void hold(World& world);
    void release(World& world);
    bool held() const { return held_; }

private:
    bool held_ = false;
};

}  // namespace lesson
}  // namespace tb

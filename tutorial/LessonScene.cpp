/*
 * Gives the lesson components their hold on the scene and tolerates absent objects. A search
 * without a result leaves an empty reference, which show, remove and playSound pass over, so a
 * lesson runs on without that hint or sound. Freeze remembers its own hold, so release must follow
 * a hold on the same instance to have an effect.
 */
#include "tutorial/LessonScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace tb::lesson {

ObjRef findHint(World& world, ObjRef kept, std::string_view name) {
    if (kept) return kept;
    Object* found = world.FindAny(name);
    if (!found) spdlog::warn("lesson: no \"{}\" in scene \"{}\"; that hint is left out", name, world.sceneName());
    return found;
}

void show(ObjRef hint, bool shown) {
    if (Object* o = hint.get()) o->SetActive(shown);
}

void remove(ObjRef hint) {
    if (Object* o = hint.get()) {
        o->SetActive(false);
        o->world().Destroy(o);
    }
}

void playSound(Object* holder) {
    if (auto* source = holder ? holder->GetComponent<AudioSource>() : nullptr) source->Play();
}

void playSound(World& world, std::string_view name) {
    if (Object* holder = world.FindAny(name)) playSound(holder);
    else spdlog::debug("lesson: no sound \"{}\" in this scene", name);
}

void stopSound(World& world, std::string_view name) {
    Object* holder = world.FindAny(name);
    if (auto* source = holder ? holder->GetComponent<AudioSource>() : nullptr) source->Stop();
}

Object* mainCamera() {
    Camera* cam = Camera::main();
    return cam ? &cam->gameObject() : nullptr;
}

void glideCamera(World& world, glm::vec3 target) {
    Object* cam = mainCamera();
    if (!cam) return;
    // Unscaled time keeps the camera moving while the game is frozen. At 1/60 s a frame covers
    // about 0.042 of the remaining way, so the glide slows near the target; the clamp prevents
    // overshooting in frames longer than 0.4 s.
    float t = std::clamp(2.5f * world.time().unscaledDeltaTime, 0.f, 1.f);
    glm::vec3 p = cam->position();
    cam->setPosition(p + (target - p) * t);
}

bool tapped(World& world) { return world.input().pointerPressed(); }

bool atFirstSpot(const Object* heroBody) {
    return heroBody && heroBody->position().x > -25 && heroBody->position().y > 2;
}

// May run twice in one lesson, at the spot and again from finish; hints already gone are passed
// over.
void opponentEnters(World& world, ObjRef movingHint, ObjRef opponent) {
    remove(world.FindAny("ARROW_move"));
    remove(movingHint);
    show(opponent, true);
}

void Freeze::hold(World& world) {
    world.time().timeScale = 0;
    held_ = true;
}

void Freeze::release(World& world) {
    if (!held_) return;
    world.time().timeScale = 1;
    held_ = false;
}

}  // namespace tb::lesson

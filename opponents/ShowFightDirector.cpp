/*
 * Runs a fight that nobody plays, as an endless show. Start takes the main camera away from the
 * battle's own components and pins the exit button to it, LateUpdate steers the camera towards the
 * middle of the fighters, and Update watches for the end and reloads the scene after a pause. The
 * fighters are read from the MainConfig on the same object, and without one neither the camera nor
 * the restart runs. endTimer holds the state: negative while the fight goes on, otherwise the
 * seconds since it ended.
 */
#include "opponents/ShowFightDirector.h"

#include "battle/MainConfig.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <vector>

namespace tb {

void ShowFightDirector::Describe(TypeBuilder<ShowFightDirector>& t) {
    t.field("viewSize", &ShowFightDirector::viewSize)
        .field("followRate", &ShowFightDirector::followRate)
        .field("boundsMin", &ShowFightDirector::boundsMin)
        .field("boundsMax", &ShowFightDirector::boundsMax)
        .field("restartDelay", &ShowFightDirector::restartDelay)
        .field("maxSeconds", &ShowFightDirector::maxSeconds)
        .field("exitButton", &ShowFightDirector::exitButton)
        .field("timer", &ShowFightDirector::timer)
        .field("endTimer", &ShowFightDirector::endTimer);
}

MainConfig* ShowFightDirector::match() const { return gameObject().GetComponent<MainConfig>(); }

int ShowFightDirector::standing(const MainConfig& match) {
    // The controller refills a fallen fighter's slot with entry 0, so a body may be listed twice.
    std::vector<const Object*> seen;
    for (const ObjRef& entry : match.players)
        if (const Object* body = entry.get(); body && std::find(seen.begin(), seen.end(), body) == seen.end())
            seen.push_back(body);
    return static_cast<int>(seen.size());
}

glm::vec2 ShowFightDirector::follow(glm::vec2 current, glm::vec2 target, float rate, float dt, glm::vec2 lo,
                                    glm::vec2 hi) {
    // The share of the distance covered is limited to 1, so a long frame lands on the target
    // instead of overshooting it: a rate of 2 covers a fifth of the way in 0.1 s and all of it
    // from 0.5 s up.
    glm::vec2 next = current + (target - current) * std::clamp(rate * dt, 0.f, 1.f);
    return glm::clamp(next, lo, hi);
}

void ShowFightDirector::Start() {
    Camera* cam = Camera::main();
    if (!cam) {
        spdlog::warn("ShowFightDirector: the scene has no main camera to film with");
        return;
    }
    Object& camObj = cam->gameObject();
    // The battle camera follows the player's body; the show films everyone.
    if (Component* battleCamera = camObj.GetComponent("CameraMovement")) battleCamera->setEnabled(false);
    // Nor is it framed for a player's controls: the show sets its own size, at the camera's own scale.
    if (Component* framing = camObj.GetComponent("BattleFraming")) framing->setEnabled(false);
    camObj.setLocalScale({1, 1, 1});
    cam->orthographicSize = viewSize;
    if (Object* button = exitButton.get()) {
        // The button's world position is read before the change of parent and then reused as its
        // offset from the camera, so x and y in the scene are laid out as if the camera stood at
        // the origin. Its local depth is kept.
        glm::vec3 offset = button->position();
        button->setParent(&camObj, false);
        button->setLocalPosition({offset.x, offset.y, button->localPosition().z});
    }
}

void ShowFightDirector::Update() {
    const float dt = world().time().deltaTime;
    timer += dt;
    MainConfig* m = match();
    if (!m) return;
    // The negative check lets the end be noticed only once; without it the pause would start over
    // on each later frame. An empty list also counts as an ending.
    if (endTimer < 0 && (standing(*m) <= 1 || timer > maxSeconds)) {
        endTimer = 0;
        spdlog::info("ShowFightDirector: the fight is over after {:.0f} s; the show starts again in {} s", timer,
                     restartDelay);
    }
    if (endTimer < 0) return;
    endTimer += dt;
    if (endTimer > restartDelay) {
        // Cleared before the reload is asked for, so the request is not repeated on the next
        // frame.
        endTimer = -1;
        world().ReloadScene();
    }
}

void ShowFightDirector::LateUpdate() {
    Camera* cam = Camera::main();
    MainConfig* m = match();
    if (!cam || !m) return;
    glm::vec2 sum{0};
    int count = 0;
    std::vector<const Object*> seen;
    for (const ObjRef& entry : m->players) {
        const Object* body = entry.get();
        // Counting a repeated body twice would pull the view towards it: bodies at x = 0, 0 and
        // 10, the first two being the same one, centre on 5 and not on 3.3.
        if (!body || std::find(seen.begin(), seen.end(), body) != seen.end()) continue;
        seen.push_back(body);
        sum += glm::vec2(body->position());
        ++count;
    }
    if (count == 0) return;  // nobody left: the camera rests until the show starts again
    Object& camObj = cam->gameObject();
    glm::vec3 at = camObj.position();
    glm::vec2 next = follow(glm::vec2(at), sum / static_cast<float>(count), followRate, world().time().deltaTime,
                            boundsMin, boundsMax);
    // The camera keeps its own depth; only x and y follow the fight.
    camObj.setPosition({next.x, next.y, at.z});
}

}  // namespace tb

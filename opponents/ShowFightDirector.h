#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec2.hpp>

namespace tb {

template <class T> class TypeBuilder;
class MainConfig;

// Runs the show fight, a battle of bots alone made to be filmed: on "_MainConfig" next to the
// match controller. It takes the main camera over from the battle camera, widens the view and
// drifts it slowly after the middle of the fighters still standing, keeps the exit button in a
// corner of the view, and once one fighter or none is left (or the fight drags on too long) it
// waits a little and loads the scene again, so the show runs unattended.
class ShowFightDirector : public Component {
public:
    static void Describe(TypeBuilder<ShowFightDirector>& t);

    float viewSize = 8;        // the camera's half height for the show, world units
    float followRate = 0.5f;   // share of the way to the fighters' middle the camera covers per second
    glm::vec2 boundsMin{0};    // the camera's centre stays inside these bounds, world units
    glm::vec2 boundsMax{0};
    float restartDelay = 4;    // seconds the last fighter standing is shown before the show starts again
    float maxSeconds = 150;    // a fight still undecided after this long starts again all the same
    ObjRef exitButton;         // made a child of the camera, keeping its position as an offset from it
    float timer = 0;           // seconds since the scene started
    float endTimer = -1;       // seconds since the fight was decided; below 0 while it goes on

    // How many distinct fighters of the match's list are still standing.
    static int standing(const MainConfig& match);
    // Where the camera goes: `current` moved toward `target` by the frame's share of the way, then
    // held inside the bounds.
    static glm::vec2 follow(glm::vec2 current, glm::vec2 target, float rate, float dt, glm::vec2 lo,
                            glm::vec2 hi);

    // Before the first frame: takes the camera over and puts the exit button on it.
    void Start() override;
    // Watches the fight and starts the show again once it is decided.
    void Update() override;
    // Moves the camera after the fighters have moved.
    void LateUpdate() override;

private:
    MainConfig* match() const;
};

}  // namespace tb

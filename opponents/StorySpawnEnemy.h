#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec3.hpp>

#include <vector>

namespace tb {

template <class T> class TypeBuilder;

// A story level's enemies enter one after another: only the first stands in the arena at the
// start, and each time the current one dies the next comes in at the spawn point farther from the
// player, so it never lands on top of the player.
class StorySpawnEnemy : public Component {
public:
    static void Describe(TypeBuilder<StorySpawnEnemy>& t);

    // Scene: the enemies' bodies ("_BodyMain") in order of appearance; each body's parent is the
    // enemy's fighter root, which is what gets hidden, shown and moved.
    std::vector<ObjRef> Enemys;
    ObjRef spawn1, spawn2;  // scene: the two spawn points
    ObjRef hero;            // the player's body, found at creation
    int numEnemy = 0;       // index in Enemys of the enemy fighting now
    // Scene, optional: entry i is the weapon enemy i brings, an object of its own beside the
    // fighter (never its child, or it would go with the fallen fighter's limbs). It is hidden and
    // shown with its enemy and comes in at the same place beside it, to be picked up on touch.
    std::vector<ObjRef> weapons;

    // Of the two spawn points, the one to use when the player's fighter stands at `player`:
    // spawn1 only when it is strictly farther, so a tie goes to spawn2.
    static bool useSpawn1(glm::vec2 player, glm::vec2 spawn1, glm::vec2 spawn2);

    // At creation: hides every enemy but the first, with its weapon; finds the player's body.
    void Awake() override;
    // Brings the next enemy in on the frame after the current one's body is gone.
    void Update() override;

private:
    // Where each weapon lies from its enemy's root, taken at creation.
    std::vector<glm::vec3> weaponOffsets_;
};

}  // namespace tb

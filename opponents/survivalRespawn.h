#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tb {

template <class T> class TypeBuilder;
class MainConfig;
class Object;

// Keeps a survival run going, on "_MainConfig" next to the match controller: one enemy at the
// start and a new one on every frame in which the kill count changes. The newcomer's own set-up
// reads the kill count, so each enemy is one step stronger than the one before.
class survivalRespawn : public Component {
public:
    static void Describe(TypeBuilder<survivalRespawn>& t);

    // The x below which the player stands in the arena's left part, where "resp2" is the spawn.
    static constexpr float kLeftPartX = -27;

    // Scene: the survival enemy (its body carries SetBotSurvival): a template, or an inactive
    // fighter of the scene kept as the pattern; a copy of an inactive pattern is switched on.
    PrefabRef botPrefab;
    ObjRef HERO;            // the player's body, found before the first frame
    ObjRef resp;            // the spawn point used last
    int death = 0;          // deathNum seen this frame
    int oldDeath = 0;       // deathNum seen the frame before
    bool needResp = false;  // an enemy is due

    // Lists the newcomer's body among the match's fighters, in a fallen enemy's slot when there is
    // one. The scene can only list the player; a bot playing the player (autoplay, the show fight)
    // picks its targets from that list and would otherwise never see an enemy of the run.
    static void listFighter(MainConfig& match, Object& enemy);

    // "resp2" when the player's body stands at `heroX` below kLeftPartX, else "resp1".
    static const char* spawnName(float heroX);

    void Start() override;
    // Several kills counted in one frame bring a single enemy.
    void Update() override;
};

}  // namespace tb

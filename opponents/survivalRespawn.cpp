/*
 * Spawns survival enemies by comparing the match's kill count with the one seen a frame earlier.
 * Start marks an enemy as due, and Update marks another whenever the count differs. It then picks
 * the spawn point by the player's side, makes the copy and enters its body in the match's fighter
 * list.
 */
#include "opponents/survivalRespawn.h"

#include "battle/MainConfig.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "opponents/SetBotParams.h"

#include <spdlog/spdlog.h>

namespace tb {

void survivalRespawn::Describe(TypeBuilder<survivalRespawn>& t) {
    t.field("botPrefab", &survivalRespawn::botPrefab)
        .field("HERO", &survivalRespawn::HERO)
        .field("resp", &survivalRespawn::resp)
        .field("death", &survivalRespawn::death)
        .field("oldDeath", &survivalRespawn::oldDeath)
        .field("needResp", &survivalRespawn::needResp);
}

void survivalRespawn::listFighter(MainConfig& match, Object& enemy) {
    Object* body = enemy.findChild("_BodyMain");
    if (!body) return;
    std::vector<ObjRef>& players = match.players;
    // A fallen enemy's slot already points back at the player's body: the newcomer takes it.
    for (size_t i = 1; i < players.size(); ++i)
        if (!players[i] || players[i] == players[0]) {
            players[i] = body;
            return;
        }
    players.push_back(body);
}

// Exactly -27 still gives "resp1".
const char* survivalRespawn::spawnName(float heroX) { return heroX < kLeftPartX ? "resp2" : "resp1"; }

void survivalRespawn::Start() {
    needResp = true;
    HERO = nullptr;
    if (Object* root = world().Find("HERO"))
        for (int i = 0; i < root->childCount(); ++i)
            if (Object* c = root->child(i); c && c->name() == "_BodyMain") HERO = c;
}

void survivalRespawn::Update() {
    auto* match = gameObject().GetComponent<MainConfig>();
    if (!match) return;
    death = match->deathNum;
    if (death != oldDeath) needResp = true;
    // A negative count holds the enemy back, but needResp stays set, so it comes once the count
    // reaches 0.
    if (death >= 0 && needResp) {
        // Once the player's body is gone the run is over; the spawn side no longer matters.
        Object* hero = HERO.get();
        // Without a player's body x is taken as 0, which selects "resp1".
        resp = world().Find(spawnName(hero ? hero->position().x : 0.f));
        if (Object* at = resp.get(); at && botPrefab) {
            Object* enemy =
                world().Instantiate(botPrefab, at->position(), prefabRotation(botPrefab));
            if (enemy && !enemy->activeSelf()) enemy->SetActive(true);
            if (enemy) listFighter(*match, *enemy);
        } else {
            spdlog::warn("survivalRespawn: no {} to bring the next enemy in",
                         botPrefab ? "spawn point" : "enemy template");
        }
        // Cleared after a failed attempt too, so the warning comes once per change of the count
        // and not on every frame.
        needResp = false;
    }
    oldDeath = death;
}

}  // namespace tb

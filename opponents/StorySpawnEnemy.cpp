/*
 * Brings a list of enemies into the arena one at a time. Awake measures where each weapon lies
 * from its enemy's root, then hides every enemy after the first. Update watches the current entry
 * of Enemys: while its reference holds it does nothing, and once it is empty it moves numEnemy on
 * and places the next root, with its weapon, at a spawn point. The offsets must be taken before
 * any root moves, as they are what puts a weapon back beside its enemy.
 */
#include "opponents/StorySpawnEnemy.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"

#include <glm/geometric.hpp>
#include <spdlog/spdlog.h>

namespace tb {

namespace {

// The player's body: the last child "_BodyMain" of "HERO", as a revived body is added after the old one.
Object* playerBody(World& world) {
    Object* root = world.Find("HERO");
    if (!root) return nullptr;
    Object* body = nullptr;
    for (int i = 0; i < root->childCount(); ++i)
        if (Object* c = root->child(i); c && c->name() == "_BodyMain") body = c;
    return body;
}

glm::vec2 flat(const Object& o) { return glm::vec2(o.position()); }

}  // namespace

void StorySpawnEnemy::Describe(TypeBuilder<StorySpawnEnemy>& t) {
    t.field("Enemys", &StorySpawnEnemy::Enemys)
        .field("spawn1", &StorySpawnEnemy::spawn1)
        .field("spawn2", &StorySpawnEnemy::spawn2)
        .field("hero", &StorySpawnEnemy::hero)
        .field("numEnemy", &StorySpawnEnemy::numEnemy, checkNotNegative)
        .field("weapons", &StorySpawnEnemy::weapons);
}

bool StorySpawnEnemy::useSpawn1(glm::vec2 player, glm::vec2 a, glm::vec2 b) {
    return glm::distance(player, a) > glm::distance(player, b);
}

void StorySpawnEnemy::Awake() {
    Object* first = Enemys.empty() ? nullptr : Enemys[0].get();
    weaponOffsets_.assign(weapons.size(), glm::vec3(0));
    for (size_t i = 0; i < Enemys.size(); ++i) {
        Object* body = Enemys[i].get();
        Object* root = body ? body->parent() : nullptr;
        Object* weapon = i < weapons.size() ? weapons[i].get() : nullptr;
        if (weapon && root) weaponOffsets_[i] = weapon->position() - root->position();
        // The first body is compared by object, not by index, so a repeat of it further down the
        // list doesn't hide it.
        if (!body || body == first) continue;
        if (root) root->SetActive(false);
        if (weapon) weapon->SetActive(false);
    }
    hero = playerBody(world());
}

void StorySpawnEnemy::Update() {
    const int count = static_cast<int>(Enemys.size());
    // Once numEnemy has reached the count, this returns on every later frame.
    if (numEnemy >= count || Enemys[static_cast<size_t>(numEnemy)]) return;

    Object* a = spawn1.get();
    Object* b = spawn2.get();
    Object* player = hero ? hero->parent() : nullptr;
    // spawn2 is the default and also serves when the player's body is gone; spawn1 steps in when
    // spawn2 is missing. With neither, the enemy appears where the scene put it.
    Object* spawn = b;
    if (player && a && b && useSpawn1(flat(*player), flat(*a), flat(*b))) spawn = a;
    if (!spawn) spawn = a;

    ++numEnemy;
    if (numEnemy >= count) return;  // the last enemy is down: the match controller declares the win
    Object* body = Enemys[static_cast<size_t>(numEnemy)].get();
    Object* root = body ? body->parent() : nullptr;
    // An empty entry doesn't stall the fight: the next Update finds it empty and moves on to the
    // one after.
    if (!root) {
        spdlog::warn("StorySpawnEnemy: enemy {} has no fighter to bring in", numEnemy);
        return;
    }
    root->SetActive(true);
    if (spawn) root->setPosition(spawn->position());
    const size_t next = static_cast<size_t>(numEnemy);
    if (Object* weapon = next < weapons.size() ? weapons[next].get() : nullptr) {
        // The offsets were measured when the scene started; a weapon listed later has none and
        // enters at its fighter's place.
        const glm::vec3 offset = next < weaponOffsets_.size() ? weaponOffsets_[next] : glm::vec3(0);
        // With a root at x 10 and its weapon at x 12 in the scene, the offset is 2, so a spawn at
        // x -5 puts the weapon at x -3.
        weapon->setPosition(root->position() + offset);
        weapon->SetActive(true);
    }
}

}  // namespace tb

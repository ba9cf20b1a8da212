#include "opponents/BOT.h"

#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "engine/content/ContentDb.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Random.h"
#include "opponents/BotMovePivot.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

namespace tb {

namespace {

struct DifficultyRow {
    int rndActionMin, rndActionMax;
    float atkActionDelay, moveActionDelay;
};

// The action is drawn from [min, max): the lower rows pause and hold a lot, 7 to 9 only attack
// or wander, and 10 attacks all the time (short attacks, so it re-aims often).
constexpr DifficultyRow kDifficulty[] = {
    {-3, 5, 3.0f, 2.5f}, {-3, 5, 2.0f, 2.5f}, {-2, 5, 2.0f, 2.0f}, {-1, 4, 1.0f, 2.0f},
    {-1, 3, 1.0f, 2.0f}, {-1, 3, 1.5f, 1.8f}, {-1, 2, 2.5f, 1.5f}, {0, 2, 3.0f, 1.5f},
    {0, 2, 4.0f, 1.5f},  {0, 2, 5.0f, 1.7f},  {0, 1, 1.0f, 1.5f},
};

constexpr float kNoTarget = 999.01f;
constexpr float kStuckCheck = 0.7f;   // seconds between stuck checks while walking
constexpr float kWeaponSearch = 10;   // seconds before a weaponless bot re-chooses its weapon
constexpr float kThrowReach = 27;     // an attack that may throw closes to this distance
constexpr float kSwingReach = 15.1f;  // any other attack
constexpr float kThrowFrom = 22;      // nearer than this the bot keeps its weapon
constexpr float kThrowSpeed = 20;

float distanceBetween(const Object& a, const Object& b) { return glm::distance(a.position(), b.position()); }

glm::vec2 planar(glm::vec3 v) { return {v.x, v.y}; }

}  // namespace

void BOT::Describe(TypeBuilder<BOT>& t) {
    t.field("Difficult", &BOT::Difficult)
        .field("movePivot", &BOT::movePivot)
        .field("CanDropWeapon", &BOT::CanDropWeapon)
        .field("targetPlayer", &BOT::targetPlayer)
        .field("players", &BOT::players)
        .field("pivotMove", &BOT::pivotMove)
        .field("skinNum", &BOT::skinNum)
        .field("distance", &BOT::distance)
        .field("wayPos", &BOT::wayPos)
        .field("action", &BOT::action)
        .field("timerDist", &BOT::timerDist)
        .field("timerAction", &BOT::timerAction)
        .field("timerWeapon", &BOT::timerWeapon)
        .field("rb2D", &BOT::rb2D)
        .field("oldPos", &BOT::oldPos)
        .field("oldPosTimer", &BOT::oldPosTimer)
        .field("rndActionMin", &BOT::rndActionMin)
        .field("rndActionMax", &BOT::rndActionMax)
        .field("atkActionDelay", &BOT::atkActionDelay)
        .field("moveActionDelay", &BOT::moveActionDelay)
        .field("rndDropHit", &BOT::rndDropHit)
        .field("targetWeapon", &BOT::targetWeapon)
        .method("SetBotDifficult", &BOT::SetBotDifficult)
        .method("FindTarget", &BOT::FindTarget)
        .method("FindFreeWeapon", &BOT::FindFreeWeapon)
        .method("WeaponToTarget", &BOT::WeaponToTarget);
}

Controll* BOT::control() const { return gameObject().GetComponent<Controll>(); }

BotMovePivot* BOT::pivotComponent() const {
    Object* p = movePivot.object.get();
    return p ? p->GetComponent<BotMovePivot>() : nullptr;
}

void BOT::setMass(float mass) {
    if (Rigidbody2D* rb = rb2D.get()) rb->setMass(mass);
}

glm::vec2 BOT::clampWay(glm::vec2 way) {
    float larger = std::max(std::abs(way.x), std::abs(way.y));
    return larger > 1 ? way / larger : way;
}

void BOT::SetBotDifficult(int dif) {
    Difficult = dif;
    if (dif < 0 || dif > 10) return;
    const DifficultyRow& row = kDifficulty[dif];
    rndActionMin = row.rndActionMin;
    rndActionMax = row.rndActionMax;
    atkActionDelay = row.atkActionDelay;
    moveActionDelay = row.moveActionDelay;
}

// ---------------------------------------------------------------- set-up

void BOT::Start() {
    World& w = world();
    if (MainConfig* match = MainConfig::find(w)) {
        match_ = match;
        players = match->players;
    }
    if (Controll* c = control()) c->bot = true;

    if (movePivot) {
        if (Object* instance = w.Instantiate(movePivot, gameObject().position(), prefabRotation(movePivot))) {
            movePivot.templ = TemplateRef{};
            movePivot.object = instance;
            if (auto* steering = instance->GetComponent<BotMovePivot>()) steering->SetParent(&gameObject());
        }
    } else {
        spdlog::warn("BOT: \"{}\" has no steering pivot; its attacks stand still", gameObject().path());
    }

    rb2D = gameObject().GetComponent<Rigidbody2D>();
    SetBotDifficult(Difficult);
    FindTarget();
    if (skinNum > 0)
        if (Controll* c = control()) c->SetSkin(skinNum);
}

void BOT::FindTarget() {
    if (MainConfig* match = match_.get()) players = match->players;
    float best = kNoTarget;
    for (const ObjRef& entry : players) {
        Object* other = entry.get();
        if (!other || other == &gameObject()) continue;
        float d = distanceBetween(*other, gameObject());
        if (d < best) {
            best = d;
            targetPlayer = other;
            if (BotMovePivot* steering = pivotComponent()) steering->target = other;
        }
    }
}

bool BOT::FindFreeWeapon() {
    Controll* c = control();
    if (c && c->weapon) return true;
    std::vector<Object*> free = world().FindWithTag("WeaponFree");
    if (free.empty()) return false;
    Random& rnd = world().random();
    int count = static_cast<int>(free.size());
    targetWeapon = free[static_cast<size_t>(rnd.range(0, count))];
    // A second, independent draw: the bot may walk toward another weapon than the one it chose;
    // the next decision walks on from wherever that leads.
    wayPos = planar(free[static_cast<size_t>(rnd.range(0, count))]->position() - gameObject().position());
    return true;
}

void BOT::MoveCharacter(glm::vec2 move) {
    if (Controll* c = control()) c->MovePlayer(move.x, move.y);
}

void BOT::WeaponToTarget() {
    Controll* c = control();
    Object* held = c ? c->weapon.get() : nullptr;
    auto* weaponBody = held ? held->GetComponent<Rigidbody2D>() : nullptr;
    Object* target = targetPlayer.get();
    if (!weaponBody || !target || glm::length(weaponBody->velocity()) <= 1 || distance <= kThrowFrom) return;
    weaponBody->setVelocity({0, 0});
    glm::vec2 direction = clampWay(planar(target->position() - gameObject().position()));
    action = -1;
    timerAction = 0;
    setMass(0.5f);
    weaponBody->setVelocity(direction * kThrowSpeed);
    c->ReleaseWeapon();
}

// ---------------------------------------------------------------- every frame

bool BOT::decide() {
    Random& rnd = world().random();
    action = rnd.range(rndActionMin, rndActionMax);
    Controll* c = control();
    if (c && c->weapon) {
        targetWeapon = nullptr;
    } else {
        // Unarmed, the roll is overruled: the bot goes for a free weapon.
        action = kSeekWeapon;
        if (!targetWeapon || timerWeapon < 0) {
            if (!FindFreeWeapon()) return false;
            timerWeapon = kWeaponSearch;
        }
    }
    oldPosTimer = kStuckCheck;
    oldPos = gameObject().position();
    if (action < 0) {
        timerAction = rnd.range(moveActionDelay / 3, moveActionDelay);
        setMass(0.5f);
    } else {
        setMass(1);
    }
    if (action == kAttack) {
        timerAction = rnd.range(atkActionDelay * 0.5f, atkActionDelay);
        rndDropHit = CanDropWeapon ? rnd.range(0, 11) : 10;
    }
    if (action > 0) {
        FindTarget();
        timerAction = rnd.range(0.2f, moveActionDelay * 0.5f);
        float x = rnd.range(-1.f, 1.f);
        float y = rnd.range(-1.f, 1.f);
        wayPos = glm::vec2(x, y) * rnd.range(0.1f, 1.f);
    }
    return true;
}

void BOT::Update() {
    float dt = world().time().deltaTime;
    timerDist -= 3 * dt;
    timerAction -= dt;
    timerWeapon -= dt;

    if (timerDist < 0) {
        timerDist = 1;
        if (Object* target = targetPlayer.get()) distance = distanceBetween(*target, gameObject());
    }

    // An unarmed bot with no free weapon to walk to is not driven at all this frame, and decides
    // again next frame until one turns up.
    if (timerAction < 0 && !decide()) return;

    wayPos = clampWay(wayPos);

    if (action == kWander || action == kSeekWeapon) {
        oldPosTimer -= dt;
        if (oldPosTimer < 0) {
            // Every check compares with the position of the last decision, not of the last check.
            if (glm::distance(gameObject().position(), oldPos) < 1) wayPos = -wayPos;
            oldPosTimer = kStuckCheck;
        }
        MoveCharacter(wayPos);
    }

    if (action == kAttack) {
        float reach = rndDropHit == 0 ? kThrowReach : kSwingReach;
        if (distance < reach) WeaponToTarget();
        else if (BotMovePivot* steering = pivotComponent()) steering->timer = BotMovePivot::kFaceTarget;
        // Unclamped: how far the aim point sits from the pivot decides how hard the bot charges.
        if (Object* aim = pivotMove.get()) {
            wayPos = planar(aim->position() - gameObject().position());
            MoveCharacter(wayPos);
        }
    }
}

}  // namespace tb

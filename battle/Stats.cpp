/*
 * Carries a fighter's health from the first blow to the death scene. DoDamage subtracts, and below
 * zero it tries a revival by chance, then the story offer, then StartDeath; the stun, camera shake
 * and bar redraw come after that choice. Update feeds RestoreHp on a timer, which redraws the same
 * bar whenever it adds health. Start has to find curPlayer before stun, shake or knock-back can
 * reach a body. Once StartDeath has set dead_, further damage, healing, revival or a second death
 * returns at once.
 */
#include "battle/Stats.h"

#include "battle/CameraShake.h"
#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "battle/bodyPointFix.h"
#include "battle/dmgTextEffect.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Random.h"
#include "engine/render/TextMesh.h"
#include "profile/Profile.h"

#include <spdlog/spdlog.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cstdint>
#include <string>

namespace tb {

namespace {

constexpr const char* kBodyName = "_BodyMain";
constexpr const char* kHeroName = "HERO";

// A story level that is no number counts as level 0 here: the offer then needs a weaker enemy,
// which is the cautious side.
int storyLevel(World& w) {
    return Profile::of(w).storyLevel("the revive offer measures the enemy as for level 0").value_or(0);
}

}  // namespace

void Stats::Describe(TypeBuilder<Stats>& t) {
    t.field("maxHp", &Stats::maxHp)
        .field("hp", &Stats::hp)
        .field("stunResist", &Stats::stunResist)
        .field("chanceRevive", &Stats::chanceRevive)
        .field("regenHp", &Stats::regenHp)
        .field("playerHero", &Stats::playerHero)
        .field("curPlayer", &Stats::curPlayer)
        .field("hpBar", &Stats::hpBar)
        .field("coefHp", &Stats::coefHp)
        .field("timerRegen", &Stats::timerRegen)
        .field("chanceRev", &Stats::chanceRev)
        .method("DoDamage", &Stats::DoDamage)
        .method("RestoreHp", &Stats::RestoreHp)
        .method("Revive", &Stats::Revive)
        .method("AddVelocity", &Stats::AddVelocity)
        .method("SetHpBar", &Stats::SetHpBar)
        .method("SetHpMax", &Stats::SetHpMax)
        .method("SetMaxHp", &Stats::SetMaxHp)
        .method("DisarmCharacter", &Stats::DisarmCharacter)
        .method("StartDeath", &Stats::StartDeath);
}

Controll* Stats::control() const {
    Object* body = curPlayer.get();
    return body ? body->GetComponent<Controll>() : nullptr;
}

MainConfig* Stats::match() const {
    return MainConfig::find(world());
}

bool Stats::isHero() const { return gameObject().name() == kHeroName; }

// Falls back to the root's own position when there is no body, so effects and limb directions
// still have a point to start from.
glm::vec3 Stats::bodyPosition() const {
    Object* body = curPlayer.get();
    return body ? body->position() : gameObject().position();
}

// With coefHp taken at 200 health (0.005), 50 health gives an x-scale of 0.25. Does nothing before
// a bar is handed over.
void Stats::redrawBar() {
    if (Object* fill = hpBar.get()) fill->setLocalScale({hp * coefHp, 1, 1});
}

void Stats::Start() {
    curPlayer = gameObject().findChild(kBodyName);
    if (!curPlayer) spdlog::warn("Stats on \"{}\" has no body \"{}\"", gameObject().name(), kBodyName);
    MainConfig* m = match();
    if (m && !m->players.empty())
        playerHero = m->players[0];
    else
        spdlog::debug("Stats on \"{}\": no match controller lists the player's body", gameObject().name());
}

void Stats::Update() {
    timerRegen += world().time().deltaTime;
    // At most one heal per frame: the timer restarts from 0 instead of dropping by 5, so time
    // beyond the 5 seconds is not carried over.
    if (timerRegen > kRegenSeconds) {
        RestoreHp(regenHp);
        timerRegen = 0;
    }
}

void Stats::DoDamage(float d, float stunCoef) {
    if (dead_) return;
    hp -= d;
    if (auto* sound = gameObject().GetComponent<AudioSource>()) {
        sound->pitch = world().random().range(0.79f, 1.15f);
        sound->Play();
    }

    if (hp < 0) {
        hp = 0;
        // r is at most 99, so 100 always revives and 0 never does.
        int r = world().random().range(0, 100);
        // A chanceRevive of 30 wins for r from 0 to 29. Chance is tried first, so a lucky roll
        // leaves the single story offer unspent.
        if (chanceRevive > static_cast<float>(r)) {
            Revive();
        } else if (!offerStoryRevive()) {
            if (isHero()) {
                if (MainConfig* m = match())
                    m->Defeat();
                else
                    spdlog::debug("Stats: the player fell, but the scene has no match controller to tell");
            }
            // Does not end this call: the component stays until the frame's end, so the lines
            // below still run on valid members.
            StartDeath();
        }
    }

    if (Object* body = curPlayer.get()) {
        // The floor is written back into the field, so it outlasts this hit. For example, d = 30,
        // stunCoef 1.5 and stunResist -1 give min(3, 2) × 1.5 × 0.2 = 0.6.
        stunResist = std::max(stunResist, kStunFloor);
        if (Controll* c = body->GetComponent<Controll>())
            c->stun = std::min(d / 10, kMaxBaseStun) * stunCoef * (stunResist + 1);
        if (curPlayer == playerHero)
            if (CameraShake* shake = CameraShake::onMainCamera()) shake->ShakeCamera(d * 0.05f);
    }
    redrawBar();
}

// False sends the caller on to StartDeath. At story level 3 the first enemy must have less than 3
// × 2 + 15 = 21 health for the offer to be made.
bool Stats::offerStoryRevive() {
    if (!isHero() || chanceRev != 0) return false;
    MainConfig* m = match();
    if (!m || !m->StoryMode) return false;
    // Spent before the enemy is measured, so a refusal below uses it up too. After an offer the
    // player is still alive at 0 health, and the next blow that goes below 0 can only be survived
    // by chanceRevive.
    chanceRev = 1;
    // The offer is worth a video only when the first enemy is nearly beaten itself.
    Object* enemyBody = m->players.size() > 1 ? m->players[1].get() : nullptr;
    // The match lists bodies, while Stats sits on the fighter's root, one level up.
    Object* enemyRoot = enemyBody ? enemyBody->parent() : nullptr;
    Stats* enemy = enemyRoot ? enemyRoot->GetComponent<Stats>() : nullptr;
    if (!enemy) {
        spdlog::debug("Stats: no enemy in the second slot of the match to measure the revive offer by");
        return false;
    }
    // In 64 bits: a hand-edited level near the 32-bit limit must not overflow.
    if (enemy->hp >= static_cast<float>(static_cast<int64_t>(storyLevel(world())) * 2 + 15)) return false;
    // The offer stops time itself; the player waits at 0 health for its answer.
    if (Object* offer = world().Find("reviveHero"))
        offer->SendMessage("DoScript");
    else
        spdlog::debug("Stats: the player may be revived, but this scene has no revive offer \"reviveHero\"");
    return true;
}

void Stats::RestoreHp(float rest) {
    if (dead_) return;
    // Also cuts health above the maximum back down to it, without a number. Since maxHp starts at
    // 0, one of the methods that set it has to run before the first heal.
    if (!(maxHp > hp)) {
        hp = maxHp;
        return;
    }
    // The number shows the heal asked for, with its fraction cut off, not the health gained: 12.7
    // at 95 of 100 shows "+12" although only 5 fit.
    if (rest > 4) {
        if (Object* number = world().Find("restoreHp")) {
            Object& copy =
                world().Instantiate(*number, bodyPosition() + glm::vec3(0, 3.5f, 0), gameObject().rotation());
            if (auto* text = copy.GetComponent<TextMesh>())
                text->text = "+" + std::to_string(static_cast<int>(rest));
            if (auto* pop = copy.GetComponent<dmgTextEffect>()) pop->setEnabled(true);
        } else {
            spdlog::debug("Stats: no \"restoreHp\" number in this scene to show a heal of {}", rest);
        }
    }
    hp = std::min(maxHp, hp + rest);
    redrawBar();
}

void Stats::Revive() {
    if (dead_) return;
    // The bar is not redrawn here; when DoDamage is the caller, its closing redraw does that.
    hp = maxHp;
    if (Object* effect = world().Find("effectRevive")) {
        Object& copy = world().Instantiate(*effect, bodyPosition(), gameObject().rotation());
        copy.SendMessage("DoScript", curPlayer);
    } else {
        spdlog::debug("Stats: no revive effect \"effectRevive\" in this scene");
    }
}

void Stats::AddVelocity(float velo_x, float velo_y) {
    Object* body = curPlayer.get();
    if (!body) return;
    // An impulse, so the same values move a heavier body less. A velo_x of 10 pushes the body with
    // 5 and the held weapon with 4.
    if (auto* rb = body->GetComponent<Rigidbody2D>()) rb->addImpulse({velo_x * 0.5f, velo_y * 0.5f});
    Controll* c = body->GetComponent<Controll>();
    if (Object* weapon = c ? c->weapon.get() : nullptr)
        if (auto* rb = weapon->GetComponent<Rigidbody2D>()) rb->addImpulse({velo_x * 0.4f, velo_y * 0.4f});
}

void Stats::SetHpBar(ObjRef hb) {
    if (!hpBar) hpBar = hb;
    // Health must be above 0 here, as it is the divisor. Raise hp before this call, or the scale
    // and the maximum keep the older value.
    coefHp = 1.f / hp;
    maxHp = hp;
}

void Stats::SetHpMax() {
    coefHp = 1.f / hp;
    maxHp = hp;
}

void Stats::SetMaxHp() { maxHp = hp; }

void Stats::DisarmCharacter() {
    if (Controll* c = control()) c->ReleaseWeapon();
}

void Stats::StartDeath() {
    if (dead_) return;
    dead_ = true;
    Object& root = gameObject();
    // Every enemy death counts, whoever dealt the blow.
    if (!isHero()) {
        if (MainConfig* m = match())
            ++m->deathNum;
        else
            spdlog::debug("Stats: \"{}\" died, but no match controller counts it", root.name());
    }
    if (Object* fill = hpBar.get()) {
        Object* frame = fill->parent();
        Object* bar = frame ? frame->parent() : nullptr;
        if (bar)
            world().Destroy(bar);
        else
            spdlog::warn("Stats: the bar fill \"{}\" is not two levels below its bar; it stays",
                         fill->path());
    }
    // The blow that ends a fighter is one to see land: its limbs fly off the body, each with a burst.
    const glm::vec3 centre = bodyPosition();
    Object* burst = world().FindAny(kLimbBurstName);
    // Walking by index works because Destroy takes effect only at the frame's end, so the child
    // list does not shrink under the loop.
    for (int i = 0; i < root.childCount(); ++i) {
        Object* part = root.child(i);
        if (!part) continue;
        if (part->name() != kBodyName) {
            if (burst) {
                Object& copy = world().Instantiate(*burst, part->position(), burst->rotation());
                copy.SetActive(true);
                world().Destroy(&copy, kLimbBurstSeconds);
            }
            glm::vec2 away(part->position() - centre);
            // Multiplying by mass makes the added speed 7 for a limb of any weight. A limb of mass
            // 2 lying (3, 4) from the centre gets the impulse (8.4, 11.2). The length check keeps
            // normalize from dividing by zero for a limb on the centre.
            if (auto* rb = part->GetComponent<Rigidbody2D>(); rb && glm::length(away) > 0.01f)
                rb->addImpulse(glm::normalize(away) * kLimbFling * rb->mass);
        }
        if (part->name() == kBodyName) {
            // The weapon is let go while the Controll that holds it still exists, as it goes with
            // the body.
            if (auto* c = part->GetComponent<Controll>()) c->ReleaseWeapon();
            world().Destroy(part);
            continue;
        }
        // The limb comes loose now, before the next physics step; the components go at the
        // frame's end as every destroyed one does.
        world().Destroy(part, kLimbSeconds);
        if (auto* fix = part->GetComponent<bodyPointFix>()) {
            fix->setEnabled(false);
            world().Destroy(fix);
        }
        if (auto* hinge = part->GetComponent<HingeJoint2D>()) {
            hinge->setEnabled(false);
            world().Destroy(hinge);
        }
    }
    // Only the component goes; the root stays as the parent of the loose limbs.
    world().Destroy(this);
}

}  // namespace tb

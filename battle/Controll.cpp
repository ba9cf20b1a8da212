#include "battle/Controll.h"

#include "battle/OnWeapon.h"
#include "battle/Stats.h"
#include "battle/WeaponMain.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "profile/Profile.h"
#include "profile/SkinCollector.h"
#include "tutorial/TUTORIAL2.h"

#include <spdlog/spdlog.h>

namespace tb {

void Controll::Describe(TypeBuilder<Controll>& t) {
    t.field("limitVelocity", &Controll::limitVelocity)
        .field("speed", &Controll::speed)
        .field("weapon", &Controll::weapon)
        .field("stun", &Controll::stun)
        .field("massLow", &Controll::massLow)
        .field("rb2D", &Controll::rb2D)
        .field("bashEffect", &Controll::bashEffect)
        .field("startFight", &Controll::startFight)
        .field("bot", &Controll::bot)
        .field("ButtonReleaseWeap", &Controll::ButtonReleaseWeap)
        .method("SetCharStats", &Controll::SetCharStats)
        .method("StartFight", &Controll::StartFight)
        .method("SetSkin", &Controll::SetSkin)
        .method("SetWeapon", &Controll::SetWeapon)
        .method("ReleaseWeapon", &Controll::ReleaseWeapon)
        .method("MovePlayer", &Controll::MovePlayer);
}

Stats* Controll::stats() const {
    Object* root = gameObject().parent();
    return root ? root->GetComponent<Stats>() : nullptr;
}

void Controll::Start() {
    if (limitVelocity == 0) limitVelocity = 999;
    rb2D = gameObject().GetComponent<Rigidbody2D>();
    bashEffect = gameObject().findChild("bashEffect");
    // A bot is dressed and raised by the bot logic and its set-up instead.
    if (bot) return;
    ButtonReleaseWeap = world().Find("ButtonReleaseWeap");
    if (Object* b = ButtonReleaseWeap.get()) b->SetActive(false);
    // The skin's health bonus comes before the skills' own.
    SetSkin(Profile::of(world()).get(key::curSkin));
    SetCharStats();
}

void Controll::SetCharStats() {
    Profile profile = Profile::of(world());
    Stats* s = stats();
    if (s) {
        s->hp += 10.f * static_cast<float>(profile.get(key::maxHp));
        s->SetHpMax();
        s->stunResist += -0.03f * static_cast<float>(profile.get(key::stunLess));
    }
    speed += 2.f * static_cast<float>(profile.get(key::speed));
    if (s) {
        s->chanceRevive = static_cast<float>(profile.get(key::chanceRevive));
        s->regenHp = static_cast<float>(profile.get(key::regenHp));
    }
}

void Controll::StartFight() { startFight = true; }

void Controll::SetSkin(int skn) {
    SkinCollector* catalogue = SkinCollector::find(world());
    if (!catalogue) {
        spdlog::debug("Controll: no skin catalogue in this scene; \"{}\" keeps its own look",
                      gameObject().parent() ? gameObject().parent()->name() : gameObject().name());
        return;
    }
    // An index outside the catalogue (a hand-edited profile) wears the starting skin.
    int k = catalogue->clampIndex(skn);
    if (Stats* s = stats()) {
        s->hp += static_cast<float>(catalogue->healthBonus(k));
        s->SetHpMax();
    }
    catalogue->dress(gameObject(), k);
}

void Controll::SetWeapon(ObjRef gg) {
    if (gg) weapon = gg;
    if (!bot)
        if (Object* b = ButtonReleaseWeap.get()) b->SetActive(true);
}

void Controll::ReleaseWeapon() {
    Object* held = weapon.get();
    if (!held) return;
    if (auto* rope = held->GetComponent<DistanceJoint2D>()) rope->setEnabled(false);
    // The weapon forgets its holder (it remembers the last one for 2 seconds) and lies free for
    // anyone to pick up.
    auto* stats = held->GetComponent<WeaponMain>();
    if (stats) stats->player = nullptr;
    if (!held->GetComponent<OnWeapon>()) held->AddComponent<OnWeapon>();
    // The second lesson waits for this release to move on. The weapon let go there counts as held
    // by itself, so it is never freed: the lesson's own weapon on the floor is the one to take.
    if (world().sceneName() == "2")
        if (TUTORIAL2* lesson = TUTORIAL2::onMainCamera(); lesson && lesson->step == TUTORIAL2::kWaitRelease) {
            lesson->step = 3;
            if (stats) stats->player = held;
        }
    weapon = nullptr;
    if (!bot)
        if (Object* b = ButtonReleaseWeap.get()) b->SetActive(false);
}

void Controll::MovePlayer(float move_x, float move_y) {
    if (stun >= 0) return;
    Rigidbody2D* rb = rb2D.get();
    if (!rb) return;
    float k = speed * world().time().fixedDeltaTime * 10;
    rb->setVelocity({move_x * k, move_y * k});
}

glm::vec2 Controll::capVelocity(glm::vec2 v, float limit) {
    if (v.x > limit) {
        v.y *= limit / v.x;
        v.x = limit;
    }
    if (v.x < -limit) {
        v.y *= -limit / v.x;
        v.x = -limit;
    }
    if (v.y > limit) {
        v.x *= limit / v.y;
        v.y = limit;
    }
    if (v.y < -limit) {
        v.x *= -limit / v.y;
        v.y = -limit;
    }
    return v;
}

void Controll::Update() {
    // A controller's release button is a press, not a hold, and a frame may run no physics
    // step at all, so it is read once per frame here.
    if (startFight && !bot && world().input().controllerButtonPressed()) ReleaseWeapon();
}

void Controll::FixedUpdate() {
    if (!startFight) return;
    float step = world().time().fixedDeltaTime;
    // A stun of 0.5 s or less never shows the marker; a longer one shows it until the step
    // after the stun has run out.
    if (stun >= 0) {
        stun -= step;
        if (stun > 0.5f)
            if (Object* marker = bashEffect.get()) marker->SetActive(true);
    } else if (Object* marker = bashEffect.get()) {
        marker->SetActive(false);
    }
    if (!bot) steerPlayer();
    if (Rigidbody2D* rb = rb2D.get()) rb->setVelocity(capVelocity(rb->velocity(), limitVelocity));
}

void Controll::steerPlayer() {
    Input& in = world().input();
    Rigidbody2D* rb = rb2D.get();
    if (in.secondaryHeld() || in.keyHeld("space")) ReleaseWeapon();
    float h = in.axis("Horizontal");
    float v = in.axis("Vertical");
    if (h != 0 || v != 0) {
        MovePlayer(h, v);
        if (rb) rb->setMass(1);
        massLow = 1;
    } else if (massLow == 1) {
        // Moving drags the weapon on its rope; letting go hands the swing over to the weapon
        // and makes the body light.
        if (Object* held = weapon.get())
            if (auto* weaponBody = held->GetComponent<Rigidbody2D>()) {
                glm::vec2 swing = weaponBody->velocity() * 0.63f;
                weaponBody->setVelocity(swing);
                if (rb) rb->setVelocity(swing);
            }
        massLow = 0;
        if (rb) rb->setMass(0.5f);
    }
}

}  // namespace tb

#include "battle/WeaponMain.h"

#include "battle/CameraShake.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "battle/dmgTextEffect.h"
#include "battle/fireDamage.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/platform/Random.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

#include <glm/geometric.hpp>
#include <spdlog/spdlog.h>

#include <string>

namespace tb {

namespace {

// Effects ride one unit down the blade from the rope point, where the head strikes.
constexpr glm::vec3 kOnTheBlade{0, -1, 0};
// A burning limb shows its flames as long as any burn can last.
constexpr float kFlameSeconds = 10;

void show(const ObjRef& o, bool visible) {
    if (Object* obj = o.get())
        if (obj->activeSelf() != visible) obj->SetActive(visible);
}

}  // namespace

void WeaponMain::Describe(TypeBuilder<WeaponMain>& t) {
    t.field("weaponName", &WeaponMain::weaponName)
        .field("damage", &WeaponMain::damage)
        .field("chanceDisarm", &WeaponMain::chanceDisarm)
        .field("chanceCrit", &WeaponMain::chanceCrit)
        .field("critDamage", &WeaponMain::critDamage)
        .field("stunCoeficient", &WeaponMain::stunCoeficient)
        .field("lifeSteal", &WeaponMain::lifeSteal)
        .field("backDamage", &WeaponMain::backDamage)
        .field("fireDamage", &WeaponMain::fireDamage)
        .field("player", &WeaponMain::player)
        .field("lastPlayer", &WeaponMain::lastPlayer)
        .field("hitEffect", &WeaponMain::hitEffect)
        .field("playerHero", &WeaponMain::playerHero)
        .field("freeWeapon", &WeaponMain::freeWeapon)
        .field("dmgText", &WeaponMain::dmgText)
        .field("timerDamage", &WeaponMain::timerDamage)
        .field("timerLastPlayer", &WeaponMain::timerLastPlayer)
        .field("timerHitEffect", &WeaponMain::timerHitEffect)
        .field("timerEffectApply", &WeaponMain::timerEffectApply)
        .method("DoDamage", &WeaponMain::DoDamage)
        .method("StartEffect", &WeaponMain::StartEffect)
        .method("StopEffect", &WeaponMain::StopEffect)
        .method("SetPlayer", &WeaponMain::SetPlayer);
}

// ---------------------------------------------------------------- statistics

WeaponStats WeaponMain::statistics() const {
    const auto* body = gameObject().GetComponent<Rigidbody2D>();
    return {damage,    chanceDisarm, chanceCrit, critDamage, stunCoeficient, lifeSteal, fireDamage,
            body ? body->linearDrag : 0, body ? body->mass : 0};
}

void WeaponMain::setStatistics(const WeaponStats& s) {
    damage = s.damage;
    chanceDisarm = s.chanceDisarm;
    chanceCrit = s.chanceCrit;
    critDamage = s.critDamage;
    stunCoeficient = s.stunCoeficient;
    lifeSteal = s.lifeSteal;
    fireDamage = s.fireDamage;
    if (auto* body = gameObject().GetComponent<Rigidbody2D>()) {
        if (body->linearDrag != s.linearDrag) body->setLinearDrag(s.linearDrag);
        if (body->mass != s.mass) body->setMass(s.mass);
    }
}

// ---------------------------------------------------------------- set-up

void WeaponMain::Start() {
    critDamage += 1.5f;
    timerEffectApply = 1;
    Object& self = gameObject();
    freeWeapon = self.findChild("freeWeapon");
    hitEffect = self.findChild("effectHitWeapon");
    picture_ = self.findChild("weap2");
    // The smoke is made of the weapon's own picture.
    if (Object* smoke = self.findChild("Smoke"))
        if (auto* puffs = smoke->GetComponent<ParticleEmitter>())
            if (Object* picture = picture_.get())
                if (auto* sprite = picture->GetComponent<SpriteRenderer>()) puffs->sprite = sprite->sprite;
    StopEffect();
    dmgText = world().FindAny("dmgText");
    playerHero = nullptr;
    if (MainConfig* match = MainConfig::find(world()); match && !match->players.empty())
        playerHero = match->players[0];
}

void WeaponMain::SetPlayer(ObjRef pl) {
    player = pl;
    lastPlayer = pl;
}

// ---------------------------------------------------------------- every frame

void WeaponMain::Update() {
    float dt = world().time().deltaTime;
    timerHitEffect -= dt;
    timerDamage -= dt;
    timerEffectApply -= dt;

    // The delay lets the record, the skills and the bots' set-up raise the statistics first.
    if (timerEffectApply < 0 && timerEffectApply > -100) {
        timerEffectApply = -500;
        attachElementEffects();
    }

    if (timerHitEffect < 0 && timerHitEffect > -10) {
        StopEffect();
        timerHitEffect = -11;
    }

    auto* rope = gameObject().GetComponent<LineRenderer>();
    // The rope's ends are placed in LateUpdate, after the frame's physics.
    if (player) {
        show(freeWeapon, false);
        if (rope && !rope->enabled()) rope->setEnabled(true);
    } else if (rope && rope->enabled()) {
        rope->setEnabled(false);
    }

    // A weapon that nobody holds or remembers is free, and shows it: one that was just let go,
    // and one that was never held (a new weapon at its spawner, a weapon whose holder is gone).
    if (player || !lastPlayer) {
        timerLastPlayer = kHolderMemory;
        if (!player) show(freeWeapon, true);
    } else {
        timerLastPlayer -= dt;
        if (timerLastPlayer < 0) {
            lastPlayer = nullptr;
            show(freeWeapon, true);
        }
    }
}

void WeaponMain::LateUpdate() {
    if (player) placeRope();
}

void WeaponMain::placeRope() {
    auto* rope = gameObject().GetComponent<LineRenderer>();
    Object* holder = player.get();
    if (!rope || !holder) return;
    if (rope->positions.size() < 2) rope->positions.resize(2);
    rope->setPosition(0, gameObject().position());
    rope->setPosition(1, holder->position());
}

void WeaponMain::attachElementEffects() {
    if (fireDamage > 0) attachCopyOf("fireWeapon");
    if (stunCoeficient > 1.5f) attachCopyOf("electicWeapon");
    if (chanceDisarm > 15) attachCopyOf("sunWeapon");
}

void WeaponMain::attachCopyOf(std::string_view original) {
    Object* source = world().FindAny(original);
    if (!source) {
        spdlog::debug("WeaponMain: the scene has no \"{}\" to put on \"{}\"", original, gameObject().name());
        return;
    }
    Object& self = gameObject();
    Object& copy = world().Instantiate(*source, self.position(), self.rotation());
    copy.setParent(&self, true);
    copy.setLocalPosition(kOnTheBlade);
    copy.SetActive(true);
}

// ---------------------------------------------------------------- the hit effect

void WeaponMain::StartEffect() {
    Object* effect = hitEffect.get();
    if (!effect) return;
    effect->SetActive(false);
    effect->setParent(&gameObject(), true);
    effect->setLocalPosition(kOnTheBlade);
    effect->SetActive(true);
    // Coming back on is what restarts an effect: its bursts play again.
    for (ParticleEmitter* sparks : effect->GetComponentsInChildren<ParticleEmitter>()) sparks->Play();
}

void WeaponMain::StopEffect() {
    if (Object* effect = hitEffect.get()) effect->setParent(nullptr, true);
}

// ---------------------------------------------------------------- collisions

glm::vec2 WeaponMain::velocity() const {
    auto* body = gameObject().GetComponent<Rigidbody2D>();
    return body ? body->velocity() : glm::vec2(0);
}

void WeaponMain::playHitSound() {
    auto* sound = gameObject().GetComponent<AudioSource>();
    float pitch = world().random().range(0.79f, 1.15f);
    if (!sound) return;
    sound->pitch = pitch;
    sound->Play();
}

void WeaponMain::OnCollisionEnter2D(const Collision2D& collision) {
    StartEffect();
    timerHitEffect = 0.1f;
    // On cool-down a touch only flashes the effect; it does not renew the cool-down either.
    if (timerDamage >= 0) return;

    glm::vec2 v = velocity();
    if (auto* sound = gameObject().GetComponent<AudioSource>()) sound->setVolume(1);
    if (Object* other = collision.gameObject.get()) {
        if (other->tag == "Hero" || other->tag == "ForHit") strike(*other, v);
        else if (other->tag == "Weapon") playHitSound();  // a clash of blades: no damage
    }
    // Whatever it touched, the weapon now rests for half a second.
    timerDamage = kCoolDown;
}

void WeaponMain::strike(Object& part, glm::vec2 v) {
    Object* holder = lastPlayer.get();
    // A free weapon hurts nobody.
    if (!holder) return;
    Object* victim = part.parent();
    if (victim == holder->parent()) {
        // The holder's own limbs.
        timerHitEffect = -15;
        StopEffect();
        return;
    }

    playHitSound();
    TextMesh* number = nullptr;
    Object* numberObject = nullptr;
    if (Object* original = dmgText.get()) {
        numberObject = &world().Instantiate(*original, gameObject().position(), original->rotation());
        numberObject->SetActive(true);
        if (auto* pop = numberObject->GetComponent<dmgTextEffect>()) pop->setEnabled(true);
        number = numberObject->GetComponent<TextMesh>();
    }

    int r = world().random().range(0, 100);
    // Only the weapon's own speed counts: a weapon at rest that a fighter runs into deals 0.
    float dd = glm::length(v) / 10.f * damage * 0.7f;
    if (chanceCrit > static_cast<float>(r)) {
        if (number) {
            number->color = Color{1, 0, 0, 1};
            number->text.assign(1, '!');  // not = "!", on which g++ 12 warns falsely
        }
        if (numberObject) numberObject->setLocalScale(numberObject->localScale() * 1.2f);
        dd *= critDamage;
    }
    DoDamage(dd, victim);
    if (fireDamage > 0 && victim && !victim->GetComponent<tb::fireDamage>()) burn(part);
    if (number) number->text += std::to_string(static_cast<int>(dd));
    timerHitEffect = 0.5f;
}

void WeaponMain::burn(Object& part) {
    Object* victim = part.parent();
    auto* flames = victim->AddComponent<tb::fireDamage>();
    flames->dmg = fireDamage;
    Object* original = world().FindAny("flameEffect");
    if (!original) {
        spdlog::debug("WeaponMain: \"{}\" burns, but the scene has no \"flameEffect\" to show it",
                      victim->name());
        return;
    }
    Object& flame = world().Instantiate(*original, part.position(), original->rotation());
    flame.setParent(&part, true);
    flame.setLocalPosition({0, 0, 0});
    flame.SetActive(true);
    world().Destroy(&flame, kFlameSeconds);
}

void WeaponMain::DoDamage(float dd, ObjRef pp) {
    Object* root = pp.get();
    if (!root) return;
    glm::vec2 v = velocity();
    if (Stats* stats = root->GetComponent<Stats>()) {
        stats->DoDamage(dd, stunCoeficient);
        stats->AddVelocity(v.x, v.y);
    }
    // Asked again: the blow may have killed the fighter, and the dead have no weapon to drop.
    if (Stats* stats = root->GetComponent<Stats>()) {
        int r = world().random().range(0, 100);
        if (chanceDisarm > static_cast<float>(r)) {
            spdlog::debug("WeaponMain: \"{}\" disarms \"{}\"", gameObject().name(), root->name());
            stats->DisarmCharacter();
        }
    }
    Object* holder = lastPlayer.get();
    if (!holder) return;
    if (Object* own = holder->parent())
        if (Stats* ownStats = own->GetComponent<Stats>()) {
            float share = lifeSteal / 100.f * dd;
            spdlog::debug("WeaponMain: \"{}\" heals \"{}\" by {:.3f}", gameObject().name(), own->name(),
                          share);
            ownStats->RestoreHp(share);
        }
    // The camera shakes when the player strikes (and, through Stats, when the player is struck).
    if (lastPlayer == playerHero)
        if (CameraShake* shake = CameraShake::onMainCamera()) shake->ShakeCamera(dd * 0.05f);
}

}  // namespace tb

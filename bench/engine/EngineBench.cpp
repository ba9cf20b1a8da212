// The engine against bare Box2D on the same world, and the cost of copying templates.

#include "engine/content/ContentDb.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/runtime/Runtime.h"
#include "game/GameComponents.h"
#include "engine/core/TypeRegistry.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <map>
#include <memory>

using namespace tb;

namespace {

std::unique_ptr<Runtime> makeRuntime() {
    registerGameComponents(TypeRegistry::global());
    RuntimeOptions o;
    o.contentDir = TB_SOURCE_CONTENT_DIR;
    return std::make_unique<Runtime>(o);
}

// Gives every body of the scene the same push, so both worlds have the same work to do.
void stir(World& w) {
    int i = 0;
    for (Object* o : w.sceneOrder())
        if (auto* rb = o->GetComponent<Rigidbody2D>()) {
            ++i;
            rb->setVelocity({static_cast<float>((i * 37) % 11) - 5.f, static_cast<float>((i * 53) % 9) - 4.f});
        }
    w.physics().b2().SetAllowSleeping(false);
}

// A bare Box2D world with the same bodies, fixtures, masses and joints as the engine's.
std::unique_ptr<b2World> copyWorld(b2World& src) {
    auto dst = std::make_unique<b2World>(src.GetGravity());
    dst->SetAllowSleeping(false);
    std::map<b2Body*, b2Body*> map;
    for (b2Body* b = src.GetBodyList(); b; b = b->GetNext()) {
        b2BodyDef d;
        d.type = b->GetType();
        d.position = b->GetPosition();
        d.angle = b->GetAngle();
        d.linearVelocity = b->GetLinearVelocity();
        d.angularVelocity = b->GetAngularVelocity();
        d.linearDamping = b->GetLinearDamping();
        d.angularDamping = b->GetAngularDamping();
        d.gravityScale = b->GetGravityScale();
        d.fixedRotation = b->IsFixedRotation();
        d.bullet = b->IsBullet();
        d.enabled = b->IsEnabled();
        b2Body* nb = dst->CreateBody(&d);
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.density = f->GetDensity();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.isSensor = f->IsSensor();
            fd.filter = f->GetFilterData();
            nb->CreateFixture(&fd);
        }
        b2MassData md;
        b->GetMassData(&md);
        if (b->GetType() == b2_dynamicBody) nb->SetMassData(&md);
        map[b] = nb;
    }
    for (b2Joint* j = src.GetJointList(); j; j = j->GetNext()) {
        if (j->GetType() == e_revoluteJoint) {
            auto* r = static_cast<b2RevoluteJoint*>(j);
            b2RevoluteJointDef d;
            d.bodyA = map[r->GetBodyA()];
            d.bodyB = map[r->GetBodyB()];
            d.localAnchorA = r->GetLocalAnchorA();
            d.localAnchorB = r->GetLocalAnchorB();
            d.referenceAngle = r->GetReferenceAngle();
            d.enableLimit = r->IsLimitEnabled();
            d.lowerAngle = r->GetLowerLimit();
            d.upperAngle = r->GetUpperLimit();
            dst->CreateJoint(&d);
        } else if (j->GetType() == e_distanceJoint) {
            auto* r = static_cast<b2DistanceJoint*>(j);
            b2DistanceJointDef d;
            d.bodyA = map[r->GetBodyA()];
            d.bodyB = map[r->GetBodyB()];
            d.localAnchorA = r->GetLocalAnchorA();
            d.localAnchorB = r->GetLocalAnchorB();
            d.length = r->GetLength();
            d.minLength = r->GetMinLength();
            d.maxLength = r->GetMaxLength();
            d.stiffness = r->GetStiffness();
            d.damping = r->GetDamping();
            dst->CreateJoint(&d);
        }
    }
    return dst;
}

// One fixed step of the whole engine: callbacks, physics, contact delivery, destruction pass.
void BM_EngineStep_FiveRagdolls(benchmark::State& state) {
    auto rt = makeRuntime();
    World& w = rt->world();
    w.LoadSceneNow("EngineBench");
    w.services().render = nullptr;   // drawing is not part of a physics step
    stir(w);
    for (auto _ : state) w.RunFrame(w.time().fixedDeltaTime);
    state.counters["bodies"] = w.physics().b2().GetBodyCount();
}
BENCHMARK(BM_EngineStep_FiveRagdolls)->Unit(benchmark::kMicrosecond);

void BM_RawBox2D_FiveRagdolls(benchmark::State& state) {
    auto rt = makeRuntime();
    World& w = rt->world();
    w.LoadSceneNow("EngineBench");
    stir(w);
    auto raw = copyWorld(w.physics().b2());
    for (auto _ : state) raw->Step(w.time().fixedDeltaTime, w.physics().velocityIterations, w.physics().positionIterations);
    state.counters["bodies"] = raw->GetBodyCount();
}
BENCHMARK(BM_RawBox2D_FiveRagdolls)->Unit(benchmark::kMicrosecond);

// Making and destroying a copy of a ten-object template.
void BM_TemplateCreateDestroy(benchmark::State& state) {
    auto rt = makeRuntime();
    World& w = rt->world();
    w.LoadSceneNow("EngineBench");
    const TemplateAsset* t = rt->content().findTemplate("engine/TenObjects");
    TemplateRef ref{"engine/TenObjects", t};
    w.services().render = nullptr;
    for (auto _ : state) {
        Object& o = w.Instantiate(ref, {0, 0, 0}, glm::quat(1, 0, 0, 0));
        w.Destroy(&o);
        w.RunFrame(0);
    }
}
BENCHMARK(BM_TemplateCreateDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace

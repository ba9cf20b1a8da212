#pragma once

// The benchmarks compare the engine's frame with bare Box2D doing the same physics: this copies
// an engine's Box2D world (bodies, fixtures, masses, hinge and rope joints) into a world of its own.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>

namespace tb::bench {

// Milliseconds of processor time this thread has used: frame times on a machine shared with
// other work, without the time the thread waited for a core.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A bare Box2D world with the same bodies, fixtures, masses and joints as the engine's; with
// `bullets` false no body of the copy is a bullet.
inline std::unique_ptr<b2World> copyWorld(b2World& src, bool bullets = true) {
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
        d.bullet = bullets && b->IsBullet();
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

// The same bodies as the engine's world, stepped bare with the engine's step length and
// iterations for as long as the benchmark runs: the yardstick of every engine-against-Box2D pair.
inline void stepBareCopy(benchmark::State& state, tb::World& w) {
    auto raw = copyWorld(w.physics().b2());
    for (auto _ : state)
        raw->Step(w.time().fixedDeltaTime, w.physics().velocityIterations, w.physics().positionIterations);
    state.SetItemsProcessed(state.iterations());
    state.counters["bodies"] = raw->GetBodyCount();
    state.counters["joints"] = raw->GetJointCount();
}

// Bare Box2D over the same fight: a copy left to itself settles, as nobody steers its fighters,
// and a settled world steps two to three times faster than the brawl it came from. So the game
// plays on untimed (advance() is one fixed step of it) and every few steps a fresh copy is made
// and stepped bare; the first step of each copy, which makes the contacts the game's world already
// had, is not timed either.
template <class Advance>
void stepBareCopiesAlong(benchmark::State& state, tb::World& w, Advance advance, bool bullets = true) {
    constexpr int kSpan = 10;
    const float dt = w.time().fixedDeltaTime;
    const int vel = w.physics().velocityIterations, pos = w.physics().positionIterations;
    auto raw = copyWorld(w.physics().b2(), bullets);
    raw->Step(dt, vel, pos);
    int left = kSpan;
    for (auto _ : state) {
        if (--left == 0) {
            state.PauseTiming();
            for (int i = 0; i < kSpan; ++i) advance();
            raw = copyWorld(w.physics().b2(), bullets);
            raw->Step(dt, vel, pos);
            left = kSpan;
            state.ResumeTiming();
        }
        raw->Step(dt, vel, pos);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bodies"] = raw->GetBodyCount();
}

// The engine's frames as long as the benchmark runs, with the share its own Box2D step takes:
// box2d_us is that step's mean length, frame_over_box2d the whole frame against it.
template <class Frame>
void runFramesAgainstTheirStep(benchmark::State& state, tb::World& w, Frame frame) {
    double box2dMs = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        frame();
        box2dMs += w.physics().b2().GetProfile().step;
    }
    double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.SetItemsProcessed(state.iterations());
    double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["box2d_us"] = box2dMs * 1000 / n;
    state.counters["frame_over_box2d"] = box2dMs > 0 ? wallMs / box2dMs : 0;
}

}  // namespace tb::bench

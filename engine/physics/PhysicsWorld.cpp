/*
 * Wraps the Box2D world: it moves bodies to follow objects, steps, writes simulated poses back,
 * and answers point queries. Contacts that begin in a step are queued in contacts_ by the
 * listener, and deliverContacts later turns them into component callbacks, outside the step where
 * Box2D is locked. Box2D user data holds raw pointers to colliders and joints, so the listener
 * also tells them when Box2D destroys their fixture or joint.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SafeBox2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace tb {

namespace {
Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
constexpr int kUiLayer = 5;
}  // namespace

// Receives Box2D's callbacks while the world may be locked, so it only records contacts and clears
// pointers.
struct PhysicsWorld::Listener : b2ContactListener, b2DestructionListener {
    PhysicsWorld& pw;
    explicit Listener(PhysicsWorld& p) : pw(p) {}

    void BeginContact(b2Contact* contact) override {
        Collider2D* a = colliderOf(contact->GetFixtureA());
        Collider2D* b = colliderOf(contact->GetFixtureB());
        if (!a || !b) return;
        Contact c;
        c.a = Ref<Collider2D>(a);
        c.b = Ref<Collider2D>(b);
        c.sensor = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
        b2WorldManifold m;
        contact->GetWorldManifold(&m);
        // Sensor contacts have no manifold points, so m.points would be unset; the midpoint of the
        // body origins stands in. Bodies at (0, 0) and (4, 2) give (2, 1).
        b2Vec2 p = contact->GetManifold()->pointCount > 0 ? m.points[0]
                                                          : 0.5f * (contact->GetFixtureA()->GetBody()->GetPosition() +
                                                                    contact->GetFixtureB()->GetBody()->GetPosition());
        c.point = {p.x, p.y};
        b2Vec2 va = contact->GetFixtureA()->GetBody()->GetLinearVelocityFromWorldPoint(p);
        b2Vec2 vb = contact->GetFixtureB()->GetBody()->GetLinearVelocityFromWorldPoint(p);
        // Taken now because the solver may change the velocities before delivery. If a moves at
        // (3, 0) and b rests, this is (-3, 0).
        c.relativeVelocity = {vb.x - va.x, vb.y - va.y};
        pw.contacts_.push_back(c);
    }

    void SayGoodbye(b2Joint* joint) override {
        if (auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer)) j->forgetJoint();
    }
    void SayGoodbye(b2Fixture* fixture) override {
        if (Collider2D* c = colliderOf(fixture)) c->forgetFixture(fixture);
    }
};

PhysicsWorld::PhysicsWorld(World& world) : owner_(world) {
    world_ = std::make_unique<b2World>(b2Vec2(0, -9.81f));
    listener_ = std::make_unique<Listener>(*this);
    world_->SetContactListener(listener_.get());
    world_->SetDestructionListener(listener_.get());
    b2BodyDef gd;
    ground_ = world_->CreateBody(&gd);
    // Layer 5 gets mask 0 and the others get 0xFFFFFFDF, all bits but bit 5, so both directions
    // agree.
    for (int i = 0; i < 32; ++i) masks_[i] = i == kUiLayer ? 0u : ~(1u << kUiLayer);
}

PhysicsWorld::~PhysicsWorld() {
    // listener_ is declared after world_ and so is destroyed first; detaching it keeps world_ from
    // holding a dead pointer.
    world_->SetContactListener(nullptr);
    world_->SetDestructionListener(nullptr);
}

void PhysicsWorld::setGravity(glm::vec2 g) { world_->SetGravity(safePoint(g)); }
glm::vec2 PhysicsWorld::gravity() const { return {world_->GetGravity().x, world_->GetGravity().y}; }

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    // Layer numbers wrap to 0..31, so 33 means 1. Both masks change together to keep the relation
    // symmetric: parting 2 and 3 clears bit 3 in masks_[2] and bit 2 in masks_[3].
    a &= 31;
    b &= 31;
    if (collide) {
        masks_[a] |= 1u << b;
        masks_[b] |= 1u << a;
    } else {
        masks_[a] &= ~(1u << b);
        masks_[b] &= ~(1u << a);
    }
}

void PhysicsWorld::addBody(Rigidbody2D* rb) { bodies_.push_back(rb); }
void PhysicsWorld::removeBody(Rigidbody2D* rb) { bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), rb), bodies_.end()); }
void PhysicsWorld::addStaticCollider(Collider2D* c) {
    staticColliders_.push_back(c);
    continuous_.staticsChanged();
}
void PhysicsWorld::removeStaticCollider(Collider2D* c) {
    continuous_.staticsChanged();
    staticColliders_.erase(std::remove(staticColliders_.begin(), staticColliders_.end(), c), staticColliders_.end());
}

void PhysicsWorld::syncTransforms() {
    for (Rigidbody2D* rb : bodies_) {
        Object& o = rb->gameObject();
        if (!o.poseDirty() || !rb->body()) continue;
        rb->body()->SetTransform(safePoint(glm::vec2(o.position())), safeRadians(o.angleZ()));
        // Without waking, a sleeping body moved into the air would hang there.
        rb->body()->SetAwake(true);
        o.clearPoseDirty();
    }
    for (Collider2D* c : staticColliders_)
        if (c->gameObject().poseDirty()) c->syncOwnBody();
}

void PhysicsWorld::step(float dt) {
    // Must come first, or the step would run from old poses and the write-back below would undo
    // moves made in code.
    syncTransforms();
    continuous_.choose(*world_, bodies_, staticColliders_, dt);
    world_->Step(dt, velocityIterations, positionIterations);
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body();
        // Static, sleeping and disabled bodies leave their object's pose as it is.
        if (!b || b->GetType() == b2_staticBody || !b->IsAwake() || !b->IsEnabled()) continue;
        rb->gameObject().setPoseFromPhysics({b->GetPosition().x, b->GetPosition().y}, b->GetAngle());
    }
}

void PhysicsWorld::deliverContacts() {
    // The step's contacts change places with last step's emptied list, which keeps its room.
    std::vector<Contact>& contacts = delivering_;
    contacts.clear();
    contacts.swap(contacts_);
    auto deliver = [](Object& to, Collider2D& self, Collider2D& other, const Contact& c, bool sensor, glm::vec2 rel) {
        if (!to.activeInHierarchy()) return;
        size_t n = to.components().size();
        // n keeps components added by a callback from hearing this contact; the second test stops
        // the loop in bounds if the list shrinks.
        for (size_t i = 0; i < n && i < to.components().size(); ++i) {
            Component* comp = to.components()[i].get();
            if (!comp->type().hasContactCallbacks || !comp->isActiveAndEnabled()) continue;
            if (sensor) {
                comp->OnTriggerEnter2D(other);
            } else {
                Collision2D col;
                col.collider = &other;
                col.otherCollider = &self;
                col.rigidbody = other.attachedRigidbody();
                col.gameObject = ObjRef(&other.gameObject());
                col.relativeVelocity = rel;
                col.point = c.point;
                comp->OnCollisionEnter2D(col);
            }
        }
    };
    for (auto& c : contacts) {
        for (int side = 0; side < 2; ++side) {
            Collider2D* self = side == 0 ? c.a.get() : c.b.get();
            Collider2D* other = side == 0 ? c.b.get() : c.a.get();
            // Both ends are looked up again for each side, because a callback may have ended one
            // of them.
            if (!self || !other) continue;
            // Each side gets the other's velocity relative to itself, hence the flipped sign for
            // b.
            glm::vec2 rel = side == 0 ? c.relativeVelocity : -c.relativeVelocity;
            deliver(self->gameObject(), *self, *other, c, c.sensor, rel);
            // A collider on a child object also reports to the object holding the body; the
            // address test avoids telling one object twice.
            if (Rigidbody2D* rb = self->attachedRigidbody())
                if (&rb->gameObject() != &self->gameObject()) deliver(rb->gameObject(), *self, *other, c, c.sensor, rel);
        }
    }
}

std::vector<Collider2D*> PhysicsWorld::OverlapPointAll(glm::vec2 point) const {
    // Objects moved since the last step are found where they are now.
    const_cast<PhysicsWorld*>(this)->syncTransforms();
    struct Query : b2QueryCallback {
        b2Vec2 p;
        std::vector<Collider2D*> hits;
        bool ReportFixture(b2Fixture* f) override {
            // The small box below only gathers candidates; TestPoint decides. Layer masks aren't
            // consulted, so UI colliders are found too. A collider with several fixtures is listed
            // once.
            if (f->TestPoint(p) && f->GetBody()->IsEnabled())
                if (Collider2D* c = colliderOf(f))
                    if (std::find(hits.begin(), hits.end(), c) == hits.end() && c->isActiveAndEnabled()) hits.push_back(c);
            return true;
        }
    } q;
    q.p = {point.x, point.y};
    b2AABB box;
    box.lowerBound = {point.x - 0.001f, point.y - 0.001f};
    box.upperBound = {point.x + 0.001f, point.y + 0.001f};
    world_->QueryAABB(&q, box);
    return q.hits;
}

Collider2D* PhysicsWorld::OverlapPoint(glm::vec2 point) const {
    auto hits = OverlapPointAll(point);
    if (hits.empty()) return nullptr;
    auto order = [&](Collider2D* c) {
        // Negated so the smaller z ranks higher: z of 1 and -2 rank as -1 and 2, and the second
        // wins.
        return drawOrderOf ? drawOrderOf(c->gameObject()) : -c->gameObject().position().z;
    };
    return *std::max_element(hits.begin(), hits.end(), [&](Collider2D* a, Collider2D* b) { return order(a) < order(b); });
}

Collider2D* PhysicsWorld::RaycastFromCamera(glm::vec3 cam, glm::vec2 point) const {
    auto hits = OverlapPointAll(point);
    Collider2D* best = nullptr;
    float bestDist = 0;
    for (Collider2D* c : hits) {
        // Only depth counts. With the camera at z -10, hits at 0 and -3 are 10 and 7 away, so the
        // second wins; the first found keeps a tie.
        float d = std::abs(c->gameObject().position().z - cam.z);
        if (!best || d < bestDist) {
            best = c;
            bestDist = d;
        }
    }
    return best;
}

}  // namespace tb

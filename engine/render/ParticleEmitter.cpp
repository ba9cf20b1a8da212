/*
 * Emits short-lived particles, moves them and draws them as sprites or circles. Awake seeds the
 * private generator and may start a cycle; Update then turns elapsed time into Emit calls and ages
 * and moves particles_, which draw reads without changing. Stop and the end of a non-looping cycle
 * only clear emitting_, so Update goes on moving live particles until they expire.
 */
#include "engine/render/ParticleEmitter.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"

#include <cmath>

namespace tb {

void ParticleEmitter::Describe(TypeBuilder<ParticleEmitter>& t) {
    t.field("playOnAwake", &ParticleEmitter::playOnAwake)
        .field("loop", &ParticleEmitter::loop)
        .field("duration", &ParticleEmitter::duration)
        .field("rate", &ParticleEmitter::rate)
        .field("burst", &ParticleEmitter::burst)
        .field("lifetime", &ParticleEmitter::lifetime)
        .field("speedMin", &ParticleEmitter::speedMin)
        .field("speedMax", &ParticleEmitter::speedMax)
        .field("direction", &ParticleEmitter::direction)
        .field("spread", &ParticleEmitter::spread)
        .field("startSize", &ParticleEmitter::startSize)
        .field("endSize", &ParticleEmitter::endSize)
        .field("startColor", &ParticleEmitter::startColor)
        .field("endColor", &ParticleEmitter::endColor)
        .field("gravity", &ParticleEmitter::gravity)
        .field("maxParticles", &ParticleEmitter::maxParticles)
        .field("sprite", &ParticleEmitter::sprite)
        .field("sortingOrder", &ParticleEmitter::sortingOrder)
        .method("Play", &ParticleEmitter::Play)
        .method("Stop", &ParticleEmitter::Stop);
}

float ParticleEmitter::rnd() {
    // Unsigned arithmetic wraps at 2^32. The upper 24 bits fit a float exactly, so dividing them
    // by 2^24 gives a value in [0, 1) that cannot round up to 1.
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / 16777216.f;
}

void ParticleEmitter::Awake() {
    // The seed must be set before Play, whose burst already draws from it; equal serials give
    // equal sequences.
    seed_ = serial() * 2654435761u + 12345u;
    if (playOnAwake) Play();
}

void ParticleEmitter::Play() {
    emitting_ = true;
    cycleTime_ = 0;
    carry_ = 0;
    if (burst > 0) Emit(burst);
}

void ParticleEmitter::Stop() { emitting_ = false; }

void ParticleEmitter::Emit(int count) {
    Object& o = gameObject();
    glm::vec2 origin(o.position());
    float base = o.angleZ() + direction;
    // At maxParticles the rest of the request is dropped, not postponed.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        float a = glm::radians(base + (rnd() - 0.5f) * spread);
        float sp = speedMin + (speedMax - speedMin) * rnd();
        // The life varies by a quarter either way: lifetime 0.8 gives from 0.6 to just under 1
        // second.
        particles_.push_back({origin, {std::cos(a) * sp, std::sin(a) * sp}, 0, lifetime * (0.75f + 0.5f * rnd())});
    }
}

void ParticleEmitter::Update() {
    float dt = world().time().deltaTime;
    if (emitting_) {
        // The fraction of a particle is carried over: rate 20 at 0.016 s adds 0.32 a frame, so the
        // fourth frame reaches 1.28, emits one and keeps 0.28.
        carry_ += rate * dt;
        int n = static_cast<int>(carry_);
        carry_ -= static_cast<float>(n);
        if (n > 0) Emit(n);
        cycleTime_ += dt;
        if (cycleTime_ >= duration) {
            if (loop) {
                cycleTime_ = 0;
                if (burst > 0) Emit(burst);
            } else {
                emitting_ = false;
            }
        }
    }
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The last particle fills the hole and i stays put, so the moved one still gets its
            // step this frame. The order of the list is not kept.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.vel.y -= gravity * dt;
        p.pos += p.vel * dt;
        ++i;
    }
}

void ParticleEmitter::draw(const DrawContext& ctx) {
    const Sprite* s = sprite ? ctx.sprites.get(sprite.name) : nullptr;
    float z = gameObject().position().z;
    for (auto& p : particles_) {
        // Update removes a particle once its age reaches its life, so t runs from 0 towards 1.
        float t = p.age / p.life;
        float size = startSize + (endSize - startSize) * t;
        Color c{startColor.r + (endColor.r - startColor.r) * t, startColor.g + (endColor.g - startColor.g) * t,
                startColor.b + (endColor.b - startColor.b) * t, startColor.a + (endColor.a - startColor.a) * t};
        if (s) {
            float h = size * 0.5f;
            glm::vec3 q[4] = {{p.pos.x - h, p.pos.y - h, z}, {p.pos.x + h, p.pos.y - h, z}, {p.pos.x + h, p.pos.y + h, z},
                              {p.pos.x - h, p.pos.y + h, z}};
            ctx.quad(s->texture, q, c);
        } else {
            ctx.screenCircle(ctx.toScreen({p.pos, z}), size * 0.5f * ctx.pixelsPerUnit, c);
        }
    }
}

}  // namespace tb

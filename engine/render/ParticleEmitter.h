#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Color.h"
#include "engine/render/Renderer2D.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace tb {

template <class T> class TypeBuilder;

// A simple particle emitter: sparks, smoke, flames. Particles live in world space once emitted.
// It draws its own variety from a private generator, so effects never change the game's draws.
class ParticleEmitter : public Renderer2D {
public:
    static void Describe(TypeBuilder<ParticleEmitter>& t);

    bool playOnAwake = true;
    bool loop = true;
    float duration = 1;        // seconds of emission per cycle
    float rate = 20;           // particles per second while emitting
    int burst = 0;             // particles at the start of each cycle
    float lifetime = 0.8f;
    float speedMin = 1, speedMax = 2;
    float direction = 90;      // degrees, in the object's frame (90 = up)
    float spread = 30;         // full cone width, degrees
    float startSize = 0.3f, endSize = 0.05f;
    Color startColor{1, 0.8f, 0.3f, 1};
    Color endColor{1, 0.2f, 0, 0};
    float gravity = 0;         // world units per second squared, downward
    int maxParticles = 200;
    SpriteRef sprite;          // drawn tinted; a soft dot when empty

    void Play();
    void Stop();               // stops emitting; live particles fade out
    void Emit(int count);
    bool isEmitting() const { return emitting_; }
    size_t aliveCount() const { return particles_.size(); }

    void Awake() override;
    void Update() override;
    void draw(const DrawContext& ctx) override;

private:
    struct Particle {
        glm::vec2 pos, vel;
        float age, life;
    };
    float rnd();
    std::vector<Particle> particles_;
    bool emitting_ = false;
    float cycleTime_ = 0, carry_ = 0;
    uint32_t seed_ = 0;
};

}  // namespace tb

/*
 * Spawns, ages and retires the particles of one effect, with all randomness drawn from one seeded
 * generator, so the same settings and the same calls give the same particles. Step is the driver:
 * it stores the emitter's transform, updates the living, drops the dead, then spawns from bursts
 * and the steady rate. Play and Stop only switch emission on and off. Emit spawns directly, placed
 * by the transform of the last Step.
 */
#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace tv::gfx {

// The seed is 32 bits wide, so the upper half of the constant survives the xor and the state can't
// start at zero, where xorshift would stick. The seed is read from the member because the
// parameter has been moved from.
ParticleEmitter::ParticleEmitter(EmitterSettings settings)
    : settings_(std::move(settings)), rng_(0x9E3779B97F4A7C15ull ^ settings_.seed) {}

float ParticleEmitter::Random01() {
    // xorshift64*: small, seeded and the same on every platform.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // The shift keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1)
    // and never reaches 1.
    return float((rng_ * 0x2545F4914F6CDD1Dull) >> 40) / float(1u << 24);
}

void ParticleEmitter::Play() {
    if (playing_) return;
    playing_ = true;
    time_ = 0;
    emitDebt_ = 0;
}

void ParticleEmitter::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleEmitter::Clear() {
    particles_.clear();
}

void ParticleEmitter::Emit(int count) {
    Spawn(count);
}

void ParticleEmitter::Spawn(int count) {
    const EmitterSettings& s = settings_;
    for (int i = 0; i < count && int(particles_.size()) < s.maxParticles; ++i) {
        Particle p;
        glm::vec3 dir(0, 0, 1);
        if (s.shape == EmitterShape::Sphere) {
            float z = Range(-1, 1), a = Range(0, glm::two_pi<float>()), r = std::sqrt(1 - z * z);
            dir = {r * std::cos(a), r * std::sin(a), z};
        } else if (s.shape == EmitterShape::Circle) {
            float a = Range(0, glm::two_pi<float>());
            dir = {std::cos(a), std::sin(a), 0};
        } else if (s.shape == EmitterShape::Cone) {
            float spread = std::tan(glm::radians(std::clamp(s.coneAngle, 0.0f, 89.0f)));
            // The square root spreads directions evenly over the cone's disc; a plain random
            // radius would crowd them at the centre.
            float a = Range(0, glm::two_pi<float>()), r = std::sqrt(Random01()) * spread;
            dir = glm::normalize(glm::vec3(r * std::cos(a), r * std::sin(a), 1.0f));
        }
        glm::vec3 local = s.radius > 0 ? dir * (s.radius * Random01()) : glm::vec3(0);
        glm::vec3 velocity = dir * Range(s.startSpeedMin, s.startSpeedMax);
        if (s.worldSpace) {
            p.position = glm::vec3(transform_ * glm::vec4(local, 1));
            // With w = 0 the emitter's rotation and scale apply to the velocity but its
            // translation does not.
            p.velocity = glm::vec3(transform_ * glm::vec4(velocity, 0));
        } else {
            p.position = local;
            p.velocity = velocity;
        }
        p.lifetime = std::max(Range(s.startLifetimeMin, s.startLifetimeMax), 1e-4f);
        p.startSize = p.size = Range(s.startSizeMin, s.startSizeMax);
        p.startColor = p.color = s.startColorA + (s.startColorB - s.startColorA) * Random01();
        p.rotation = s.startRotationMax > 0 ? Range(0, s.startRotationMax) : 0.0f;
        p.spin = s.spinMax > 0 ? Range(-s.spinMax, s.spinMax) : 0.0f;
        particles_.push_back(p);
    }
}

void ParticleEmitter::Step(float dt, const glm::mat4& emitterToWorld) {
    transform_ = emitterToWorld;
    dt = std::max(dt, 0.0f);
    const EmitterSettings& s = settings_;

    // Age and move the live ones first, so particles born this step start at age 0.
    const float damping = std::max(0.0f, 1.0f - s.drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + s.gravity * dt) * damping;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        p.color = s.fadeColor ? p.startColor * glm::mix(Rgba(1.0f), s.endColor, t) : p.startColor;
        p.size = p.startSize * (1.0f + (s.endSizeScale - 1.0f) * t);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_ || dt <= 0) return;
    const float duration = std::max(s.duration, 1e-3f);
    float remaining = dt;
    // Walk through cycle ends so a long step still fires every burst it passes.
    while (remaining > 0 && playing_) {
        float step = std::min(remaining, duration - time_);
        float from = time_, to = time_ + step;
        for (const ParticleBurst& b : s.bursts)
            if (b.time >= from && b.time < to) Spawn(b.count);
        // Fractions of a particle carry over: 10 a second over a 0.25 s step owes 2.5, so 2 spawn
        // and 0.5 waits for the next step.
        emitDebt_ += std::max(s.rateOverTime * rateMultiplier_, 0.0f) * step;
        int n = int(emitDebt_);
        emitDebt_ -= float(n);
        Spawn(n);
        time_ = to;
        remaining -= step;
        if (time_ >= duration) {
            if (s.looping) {
                time_ = 0;
            } else {
                playing_ = false;
            }
        }
    }
}

}  // namespace tv::gfx

#pragma once
// Simulation of one particle effect, stepped with the frame time. The engine's particle
// component owns one, steps it, and hands Particles() to the renderer to draw.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/RenderTypes.h"

namespace tv::gfx {

struct Particle {
    glm::vec3 position{0};  // world space (or emitter space, see worldSpace)
    glm::vec3 velocity{0};
    Rgba color{1};       // current colour, after the over-lifetime fade
    float size = 1;      // current size, metres (or pixels for an overlay effect)
    float rotation = 0;  // degrees about the view axis
    float spin = 0;      // degrees a second
    float age = 0, lifetime = 1;
    Rgba startColor{1};
    float startSize = 1;
};

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 10;
};

// Circle: outwards in the emitter's own x-y plane, for a 2D world seen along z.
enum class EmitterShape : uint8_t { Point, Sphere, Cone, Circle };

struct EmitterSettings {
    float duration = 5.0f;  // length of one cycle
    bool looping = true;
    float rateOverTime = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;

    float startLifetimeMin = 1.0f, startLifetimeMax = 1.0f;
    float startSpeedMin = 1.0f, startSpeedMax = 1.0f;
    float startSizeMin = 0.5f, startSizeMax = 0.5f;
    Rgba startColorA{1}, startColorB{1};  // each particle picks between the two
    float startRotationMax = 0;           // random turn in [0, max] degrees
    float spinMax = 0;                    // random turning speed in [-max, max] degrees a second

    // Over the lifetime the start colour is multiplied by a tint going from white to
    // endColor (the default only fades alpha out), and size is scaled towards endSizeScale.
    Rgba endColor{1, 1, 1, 0};
    bool fadeColor = true;
    float endSizeScale = 1.0f;

    glm::vec3 gravity{0};  // metres per second², world space
    float drag = 0;        // velocity *= max(0, 1 - drag·dt)

    EmitterShape shape = EmitterShape::Cone;
    float coneAngle = 20.0f;  // degrees around the emitter's +z
    float radius = 0.0f;      // spawn within this radius of the emitter

    bool worldSpace = true;  // false: particles move with the emitter (draw with its matrix)
    uint32_t seed = 1;
};

class ParticleEmitter {
  public:
    explicit ParticleEmitter(EmitterSettings settings = {});

    // Settings may change while playing (emission rate, start size and colour follow the throttle).
    EmitterSettings& Settings() { return settings_; }
    const EmitterSettings& Settings() const { return settings_; }

    // Starts emitting from the beginning of a cycle; a playing emitter carries on.
    void Play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    // Multiplies the emission rate (bursts are not scaled).
    void SetRateMultiplier(float m) { rateMultiplier_ = m; }
    float RateMultiplier() const { return rateMultiplier_; }

    // Advances by dt seconds with the emitter at `emitterToWorld` this step.
    void Step(float dt, const glm::mat4& emitterToWorld = glm::mat4(1.0f));

    bool IsPlaying() const { return playing_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    float Time() const { return time_; }
    int Count() const { return int(particles_.size()); }
    std::span<const Particle> Particles() const { return particles_; }

  private:
    float Random01();
    float Range(float lo, float hi) { return lo + (hi - lo) * Random01(); }
    void Spawn(int count);

    EmitterSettings settings_;
    std::vector<Particle> particles_;
    glm::mat4 transform_{1.0f};
    float time_ = 0;  // within the current cycle
    float emitDebt_ = 0;
    float rateMultiplier_ = 1.0f;
    bool playing_ = false;
    uint64_t rng_;
};

}  // namespace tv::gfx

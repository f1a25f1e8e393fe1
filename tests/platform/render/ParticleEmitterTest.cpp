// Particle emitter simulation: emission rate, bursts, lifetime, stopping, and what the
// over-lifetime settings do. Steps are binary fractions so counts are exact.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/ParticleEmitter.h"

namespace tv::gfx {
namespace {

// Lifetime 100 and duration 1000 outlast the few seconds simulated here, so unless a test shortens
// them no particle dies and no cycle ends, and Count() equals the number emitted.
EmitterSettings LongLived(float rate) {
    EmitterSettings s;
    s.rateOverTime = rate;
    s.startLifetimeMin = s.startLifetimeMax = 100;
    s.duration = 1000;
    return s;
}

// Steps until t reaches seconds, so 2 s at 1/64 takes 128 steps. With dt a binary fraction the sum
// in t is exact; a dt such as 0.1 could round and add or lose a step.
void StepFor(ParticleEmitter& e, float seconds, float dt = 1.0f / 64.0f, const glm::mat4& at = glm::mat4(1)) {
    for (float t = 0; t < seconds; t += dt) e.Step(dt, at);
}

TEST(ParticleEmitter, EmitsAtItsRateAcrossStepSizes) {
    for (float dt : {1.0f / 64.0f, 1.0f / 8.0f, 0.5f}) {
        ParticleEmitter e(LongLived(16));
        e.Play();
        StepFor(e, 2.0f, dt);
        EXPECT_EQ(e.Count(), 32) << "dt " << dt;
    }
    // Fractions carry over: 3 per second stepped at 1/64 s still gives 3 a second.
    ParticleEmitter slow(LongLived(3));
    // Each step is worth 3/64 of a particle, so the remainder has to be kept between steps: 256
    // steps make 12.
    slow.Play();
    StepFor(slow, 4.0f);
    EXPECT_EQ(slow.Count(), 12);
    // The multiplier scales it (the booster effect follows the plane's speed).
    ParticleEmitter boosted(LongLived(16));
    boosted.SetRateMultiplier(0.5f);
    boosted.Play();
    StepFor(boosted, 2.0f);
    EXPECT_EQ(boosted.Count(), 16);
    // Not playing, nothing comes out.
    ParticleEmitter idle(LongLived(16));
    StepFor(idle, 1.0f);
    EXPECT_EQ(idle.Count(), 0);
}

TEST(ParticleEmitter, BurstsFireOncePerCycle) {
    EmitterSettings s = LongLived(0);
    s.duration = 1;
    // Burst times count from the start of a cycle, and a step covers its start but not its end.
    // The first step spans 0 to 0.25 and fires 5; the third spans 0.5 to 0.75 and fires 7.
    s.bursts = {{0.0f, 5}, {0.5f, 7}};
    ParticleEmitter e(s);
    e.Play();
    e.Step(0.25f);
    EXPECT_EQ(e.Count(), 5);
    e.Step(0.25f);
    EXPECT_EQ(e.Count(), 5);  // 0.5 is the start of the next step
    e.Step(0.25f);
    EXPECT_EQ(e.Count(), 12);
    // Five steps run from 0.75 to 2.0 and fire the second cycle's 5 and 7; the burst due at 2.0
    // belongs to the step after.
    StepFor(e, 1.25f, 0.25f);  // the next cycle, to t = 2.0
    EXPECT_EQ(e.Count(), 24);
    // One long step still fires each burst it passes.
    ParticleEmitter big(s);
    big.Play();
    big.Step(2.75f);
    EXPECT_EQ(big.Count(), 3 * 5 + 3 * 7);
}

TEST(ParticleEmitter, ParticlesDieAtTheEndOfTheirLifetime) {
    EmitterSettings s;
    s.startLifetimeMin = s.startLifetimeMax = 1.0f;
    ParticleEmitter e(s);
    // Emit adds particles without Play, so the emitter is alive yet not playing.
    e.Emit(5);
    EXPECT_TRUE(e.IsAlive());
    EXPECT_FALSE(e.IsPlaying());
    e.Step(0.5f);
    EXPECT_EQ(e.Count(), 5);
    EXPECT_FLOAT_EQ(e.Particles()[0].age, 0.5f);
    // Age reaches exactly 1.0 here, and a particle whose age equals its lifetime is already gone.
    e.Step(0.5f);
    EXPECT_EQ(e.Count(), 0);
    EXPECT_FALSE(e.IsAlive());
}

TEST(ParticleEmitter, StopLetsParticlesFinishUnlessCleared) {
    EmitterSettings s = LongLived(16);
    s.startLifetimeMin = s.startLifetimeMax = 1.0f;
    ParticleEmitter e(s);
    e.Play();
    StepFor(e, 0.5f);
    const int live = e.Count();
    ASSERT_EQ(live, 8);
    e.Stop();
    EXPECT_FALSE(e.IsPlaying());
    e.Step(0.25f);
    EXPECT_EQ(e.Count(), live);  // none new, none dead yet
    EXPECT_TRUE(e.IsAlive());
    // Brings the time since Stop to 1.25 s, past the 1 s lifetime of even the youngest particle.
    StepFor(e, 1.0f);
    EXPECT_EQ(e.Count(), 0);
    EXPECT_FALSE(e.IsAlive());

    e.Play();
    StepFor(e, 0.5f);
    e.Stop(true);
    EXPECT_EQ(e.Count(), 0);
}

TEST(ParticleEmitter, NonLoopingStopsAfterItsDurationAndLoopingRestarts) {
    EmitterSettings s = LongLived(8);
    s.duration = 1;
    s.looping = false;
    ParticleEmitter once(s);
    once.Play();
    StepFor(once, 3.0f);
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_EQ(once.Count(), 8);
    s.looping = true;
    ParticleEmitter loop(s);
    loop.Play();
    StepFor(loop, 3.0f);
    EXPECT_TRUE(loop.IsPlaying());
    EXPECT_EQ(loop.Count(), 24);
    EXPECT_LT(loop.Time(), 1.0f);
}

TEST(ParticleEmitter, CapsAtMaxParticles) {
    EmitterSettings s = LongLived(1000);
    s.maxParticles = 50;
    ParticleEmitter e(s);
    e.Play();
    StepFor(e, 1.0f);
    EXPECT_EQ(e.Count(), 50);
}

TEST(ParticleEmitter, StartValuesAreSeededAndWithinRanges) {
    EmitterSettings s = LongLived(64);
    s.startSizeMin = 0.5f;
    s.startSizeMax = 2.0f;
    s.startSpeedMin = 3;
    s.startSpeedMax = 4;
    s.startColorA = Rgba(1, 0, 0, 1);
    s.startColorB = Rgba(0, 0, 1, 1);
    s.coneAngle = 10;
    s.seed = 5;
    ParticleEmitter a(s), b(s);
    a.Play();
    b.Play();
    StepFor(a, 1.0f);
    StepFor(b, 1.0f);
    ASSERT_EQ(a.Count(), 64);
    for (int i = 0; i < a.Count(); ++i) {
        const Particle& p = a.Particles()[size_t(i)];
        EXPECT_EQ(p.position, b.Particles()[size_t(i)].position);
        EXPECT_GE(p.startSize, 0.5f);
        EXPECT_LE(p.startSize, 2.0f);
        float speed = glm::length(p.velocity);
        EXPECT_GE(speed, 3.0f - 1e-4f);
        EXPECT_LE(speed, 4.0f + 1e-4f);
        EXPECT_GT(p.velocity.z / speed, std::cos(glm::radians(10.5f)));  // inside the cone about +z
        // Holds because one random factor mixes red and blue, giving 1 - t and t; a separate
        // factor for each channel would break it.
        EXPECT_NEAR(p.startColor.r + p.startColor.b, 1.0f, 1e-5f);
    }
    s.seed = 6;
    ParticleEmitter c(s);
    c.Play();
    StepFor(c, 1.0f);
    EXPECT_NE(c.Particles()[3].velocity, a.Particles()[3].velocity);
}

TEST(ParticleEmitter, FadesGrowsFallsAndStaysWhereItWasBornInWorldSpace) {
    EmitterSettings s;
    s.rateOverTime = 0;
    s.startLifetimeMin = s.startLifetimeMax = 2;
    s.startSpeedMin = s.startSpeedMax = 0;
    s.startSizeMin = s.startSizeMax = 1;
    s.startColorA = s.startColorB = Rgba(1, 0.5f, 0, 1);
    s.endSizeScale = 3;
    s.gravity = {0, -10, 0};
    ParticleEmitter e(s);
    glm::mat4 at = glm::translate(glm::mat4(1), {5, 0, 0});
    // Emit takes no transform, so this zero-length step hands the emitter its position first;
    // without it the particle would not be born at x = 5.
    e.Step(0, at);
    e.Emit(1);
    EXPECT_EQ(e.Particles()[0].position, glm::vec3(5, 0, 0));
    // The emitter moves; the particle does not follow it.
    e.Step(1.0f, glm::translate(glm::mat4(1), {50, 0, 0}));
    const Particle& p = e.Particles()[0];
    EXPECT_FLOAT_EQ(p.position.x, 5);
    EXPECT_FLOAT_EQ(p.velocity.y, -10);
    // Velocity is updated before position: 1 s at -10 gives velocity -10, which then moves the
    // particle by -10, where the exact integral would be -5.
    EXPECT_FLOAT_EQ(p.position.y, -10);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-5f);  // halfway to the default transparent end
    EXPECT_NEAR(p.color.g, 0.5f, 1e-5f);  // hue kept
    // At age 1 of 2 the size scale is midway between 1 and 3.
    EXPECT_NEAR(p.size, 2.0f, 1e-5f);
}

}  // namespace
}  // namespace tv::gfx

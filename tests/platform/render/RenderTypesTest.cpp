// The sun's shadow frame: it must hold the ground the camera sees up to the shadow
// distance and the casters above it, and move only in whole texels so shadows keep still.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/RenderTypes.h"

namespace tv::gfx {
namespace {

glm::vec3 Project(const ShadowFrame& f, glm::vec3 world) {
    glm::vec4 p = f.viewProj * glm::vec4(world, 1.0f);
    return glm::vec3(p) / p.w;
}

bool Inside(glm::vec3 ndc) {
    return std::abs(ndc.x) <= 1.0001f && std::abs(ndc.y) <= 1.0001f && std::abs(ndc.z) <= 1.0001f;
}

struct Lens {
    glm::vec3 eye, forward, sun;
};

TEST(ShadowFrame, HoldsTheSeenGroundAndTheCastersAboveIt) {
    const Lens lenses[] = {
        {{0, 300, 0}, {0, -0.3f, 1}, {0.35f, -0.8f, 0.45f}},    // flying, looking ahead
        {{1200, 40, -800}, {-1, -0.05f, 0.2f}, {0, -1, 0}},     // low, sun straight down
        {{-50, 5, 30}, {0.3f, 0, -1}, {-0.9f, -0.25f, 0.1f}},   // on the runway, low sun
        {{0, 800, 0}, {0, -1, 0.001f}, {0.2f, -0.6f, -0.75f}},  // looking straight down
    };
    const float distance = 220;
    for (const Lens& l : lenses) {
        View v = PerspectiveView(l.eye, LookRotation(l.forward), 60, 16.0f / 9.0f, 0.3f, 6000);
        ShadowFrame f = FitShadowFrame(v.projection * v.view, distance, l.sun, 2048, 600);
        ASSERT_TRUE(std::isfinite(f.radius) && f.radius > 0);
        // No bigger than it needs to be: the slice's corners lie within about its diagonal.
        EXPECT_LT(f.radius, distance * 1.3f);
        EXPECT_NEAR(f.texel, 2 * f.radius / 2048, 1e-4f);
        glm::mat4 camera = glm::inverse(v.view);
        glm::vec3 right(camera[0]), up(camera[1]), fwd(camera[2]);
        float t = std::tan(glm::radians(30.0f));
        glm::vec3 sun = glm::normalize(l.sun);
        for (float depth : {1.0f, 60.0f, 150.0f, distance - 1}) {
            for (float sx : {-1.0f, 0.0f, 1.0f}) {
                for (float sy : {-1.0f, 0.0f, 1.0f}) {
                    glm::vec3 p =
                        l.eye + fwd * depth + right * (sx * t * depth * 16 / 9) + up * (sy * t * depth);
                    EXPECT_TRUE(Inside(Project(f, p))) << "seen point at depth " << depth;
                    // Whatever stands up to 500 m towards the sun from it still casts onto it.
                    EXPECT_TRUE(Inside(Project(f, p - sun * 500.0f))) << "caster above a point at " << depth;
                }
            }
        }
        // Far beyond the shadow distance is left out, so texels are not spent on it.
        EXPECT_FALSE(Inside(Project(f, l.eye + fwd * (distance * 3))));
    }
}

TEST(ShadowFrame, MovesInWholeTexelsAndKeepsItsSizeAsTheCameraTurns) {
    const glm::vec3 sun(0.35f, -0.8f, 0.45f);
    const int size = 1024;
    auto frame = [&](glm::vec3 eye, glm::vec3 forward) {
        View v = PerspectiveView(eye, LookRotation(forward), 60, 16.0f / 9.0f, 0.3f, 6000);
        return FitShadowFrame(v.projection * v.view, 200, sun, size);
    };
    ShadowFrame a = frame({10, 120, 10}, {0, -0.2f, 1});
    const glm::vec3 fixed(37.3f, 2.1f, 151.9f);
    glm::vec2 before = glm::vec2(Project(a, fixed)) * (size * 0.5f);
    // A fixed point lands on the same spot within a texel, whatever the sub-texel move.
    for (glm::vec3 move :
         {glm::vec3(0.013f, 0, 0), glm::vec3(0.37f, 0.2f, -0.11f), glm::vec3(5.55f, 0, 3.21f)}) {
        ShadowFrame b = frame(glm::vec3(10, 120, 10) + move, {0, -0.2f, 1});
        glm::vec2 after = glm::vec2(Project(b, fixed)) * (size * 0.5f);
        glm::vec2 shift = after - before;
        EXPECT_NEAR(shift.x, std::round(shift.x), 2e-2f) << "moved by " << move.x << "," << move.z;
        EXPECT_NEAR(shift.y, std::round(shift.y), 2e-2f) << "moved by " << move.x << "," << move.z;
    }
    for (glm::vec3 turn : {glm::vec3(1, -0.4f, 0.3f), glm::vec3(-0.7f, 0.1f, -1), glm::vec3(0, -1, 0.01f)})
        EXPECT_FLOAT_EQ(frame({10, 120, 10}, turn).radius, a.radius);
}

}  // namespace
}  // namespace tv::gfx

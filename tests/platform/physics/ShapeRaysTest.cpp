// Rays against boxes, spheres and capsules are met exactly: where the segment enters the
// shape, with the shape's outward normal there; a ray that starts inside, stops short or
// passes by meets nothing. Against random shapes and rays, the point found lies on the
// surface with the way to it outside, and Bullet's own stepwise answer (which stops within
// a few centimetres of the surface) agrees with it where the ray does not graze.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/physics/ShapeRays.h"

namespace tv::test {
namespace {

using namespace physics_detail;

struct Outcome {
    bool hit = false;
    float fraction = 1;
    btVector3 normal{0, 0, 0};
};

TEST(ShapeRays, KnownEntries) {
    struct Case {
        const char* what;
        int shape;  // 0 box, 1 sphere, 2 capsule along y
        btVector3 from, to;
        bool hit;
        float fraction;
        btVector3 normal;  // all zero where only the hit is checked (btVector3 starts unset)
    };
    // Box of half size (2, 1, 3); sphere of radius 2; capsule of radius 1 and straight half length 2.
    const Case cases[] = {
        {"box, straight down onto the top", 0, {0.5f, 11, 0.5f}, {0.5f, -9, 0.5f}, true, 0.5f, {0, 1, 0}},
        {"box, along x into the low face", 0, {-12, 0, 0}, {8, 0, 0}, true, 0.5f, {-1, 0, 0}},
        {"box, along z into the high face", 0, {0, 0, 13}, {0, 0, -7}, true, 0.5f, {0, 0, 1}},
        {"box, passing beside it", 0, {2.5f, 10, 0}, {2.5f, -10, 0}, false, 0, {0, 0, 0}},
        {"box, stopping short of it", 0, {0, 11, 0}, {0, 2, 0}, false, 0, {0, 0, 0}},
        {"box, starting inside", 0, {0, 0, 0}, {0, 10, 0}, false, 0, {0, 0, 0}},
        {"box, starting on the top and going in", 0, {0, 1, 0}, {0, -10, 0}, true, 0, {0, 1, 0}},
        {"sphere, through its middle", 1, {0, 10, 0}, {0, -10, 0}, true, 0.4f, {0, 1, 0}},
        {"sphere, from the side", 1, {-6, 0, 0}, {6, 0, 0}, true, 1.0f / 3.0f, {-1, 0, 0}},
        {"sphere, missing it", 1, {2.01f, 10, 0}, {2.01f, -10, 0}, false, 0, {0, 0, 0}},
        {"sphere, starting inside", 1, {0, 1, 0}, {0, 10, 0}, false, 0, {0, 0, 0}},
        {"capsule, the straight part from the side", 2, {-5, 1, 0}, {5, 1, 0}, true, 0.4f, {-1, 0, 0}},
        {"capsule, the top end from above", 2, {0, 13, 0}, {0, -7, 0}, true, 0.5f, {0, 1, 0}},
        {"capsule, the bottom end from below", 2, {0, -13, 0}, {0, 7, 0}, true, 0.5f, {0, -1, 0}},
        {"capsule, past the end's rim", 2, {0.99f, 10, 0}, {0.99f, -10, 0}, true, 0, {0, 0, 0}},
        {"capsule, beside it", 2, {1.01f, 10, 0}, {1.01f, -10, 0}, false, 0, {0, 0, 0}},
        {"capsule, starting inside", 2, {0, 2.5f, 0.5f}, {0, 20, 0}, false, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        float fraction = -1;
        btVector3 normal(0, 0, 0);
        bool hit = c.shape == 0   ? EnterBox({2, 1, 3}, c.from, c.to, fraction, normal)
                   : c.shape == 1 ? EnterSphere(2, c.from, c.to, fraction, normal)
                                  : EnterCapsule(1, 1, 2, c.from, c.to, fraction, normal);
        EXPECT_EQ(hit, c.hit) << c.what;
        if (!hit || !c.hit || c.normal.length2() == 0) continue;
        EXPECT_NEAR(fraction, c.fraction, 1e-6f) << c.what;
        EXPECT_NEAR((normal - c.normal).length(), 0, 1e-6f) << c.what;
    }
}

// Signed distance from `p` (in the shape's frame) to the shape's surface: below 0 inside.
float Distance(int kind, const btVector3& half, float radius, float halfHeight, const btVector3& p) {
    if (kind == 0) {
        btVector3 q(std::fabs(p.x()) - half.x(), std::fabs(p.y()) - half.y(), std::fabs(p.z()) - half.z());
        btVector3 out(std::fmax(q.x(), 0.0f), std::fmax(q.y(), 0.0f), std::fmax(q.z(), 0.0f));
        return out.length() + std::fmin(std::fmax(q.x(), std::fmax(q.y(), q.z())), 0.0f);
    }
    if (kind == 1) return p.length() - radius;
    btVector3 axis(0, std::fmax(-halfHeight, std::fmin(halfHeight, p.y())), 0);
    return (p - axis).length() - radius;
}

TEST(ShapeRays, TheEntryLiesOnTheSurfaceWithTheWayThereOutsideAndBulletAgreesWhereTheRayDoesNotGraze) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1, 1), size(0.3f, 30.0f);
    int hits = 0, compared = 0;
    for (int kind = 0; kind < 3; ++kind)
        for (int n = 0; n < 200; ++n) {
            const btVector3 half(size(rng), size(rng), size(rng));
            const float radius = size(rng), halfHeight = size(rng) * 0.5f;
            std::unique_ptr<btCollisionShape> shape;
            if (kind == 0) {
                auto box = std::make_unique<btBoxShape>(half);
                box->setMargin(0.04f);
                shape = std::move(box);
            } else if (kind == 1) {
                shape = std::make_unique<btSphereShape>(radius);
            } else {
                shape = std::make_unique<btCapsuleShape>(radius, halfHeight * 2);
            }
            btCollisionObject object;
            object.setCollisionShape(shape.get());
            btTransform at;
            at.setIdentity();
            at.setOrigin(btVector3(u(rng), u(rng), u(rng)) * 100);
            if (n % 2)
                at.setRotation(btQuaternion(btVector3(u(rng), u(rng), u(rng)).normalized(), u(rng) * 3));
            object.setWorldTransform(at);
            btVector3 lo, hi;
            shape->getAabb(at, lo, hi);
            const float span = (hi - lo).length();
            for (int r = 0; r < 40; ++r) {
                const btVector3 aim = at.getOrigin() + btVector3(u(rng), u(rng), u(rng)) * span * 0.6f;
                const btVector3 dir =
                    r % 3 == 0 ? btVector3(0, -1, 0) : btVector3(u(rng), u(rng), u(rng)).normalized();
                const btVector3 from = aim - dir * (span * 2 + 10), to = aim + dir * (span * 2 + 10);
                btCollisionWorld::ClosestRayResultCallback ours(from, to), bullets(from, to);
                ASSERT_TRUE(RayAgainstPlainShape(object, from, to, ours));
                btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
                btCollisionWorld::rayTestSingle(a, b, &object, shape.get(), at, bullets);
                const btTransform toLocal = at.inverse();
                const btVector3 l0 = toLocal * from, l1 = toLocal * to;
                const float length = (to - from).length();
                if (ours.hasHit()) {
                    ++hits;
                    const float f = ours.m_closestHitFraction;
                    const btVector3 p = l0.lerp(l1, f), before = l0.lerp(l1, f - 1e-3f);
                    EXPECT_NEAR(Distance(kind, half, radius, halfHeight, p), 0, 2e-3f + 1e-5f * length)
                        << "kind " << kind << " shape " << n << " ray " << r;
                    EXPECT_GT(Distance(kind, half, radius, halfHeight, before), -1e-3f)
                        << "outside on the way";
                    EXPECT_NEAR(ours.m_hitNormalWorld.length(), 1, 1e-4f);
                    EXPECT_LT(ours.m_hitNormalWorld.dot(to - from), 0) << "the normal faces the ray";
                }
                // Bullet stops within a few centimetres of the surface, which along a ray that
                // meets it at a slant is that much more; far from grazing the two agree.
                const float facing = ours.hasHit() ? -ours.m_hitNormalWorld.dot((to - from) / length) : 0;
                if (ours.hasHit() && facing > 0.2f) {
                    ++compared;
                    ASSERT_TRUE(bullets.hasHit()) << "kind " << kind << " shape " << n << " ray " << r;
                    EXPECT_NEAR(bullets.m_closestHitFraction * length, ours.m_closestHitFraction * length,
                                0.05f / facing)
                        << "kind " << kind << " shape " << n << " ray " << r;
                }
            }
        }
    EXPECT_GT(hits, 1000);
    EXPECT_GT(compared, 1000);
}

}  // namespace
}  // namespace tv::test

// The terrain's own test of a ray straight up or down must give Bullet's hit to the last bit:
// the same fraction, the same normal, hit or miss alike, over uneven fields, square edges and
// corners, rays from below, past the edges, and a closer hit already found. Any difference
// would move every flight that asks for the ground.

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

#include "platform/physics/PhysicsInternal.h"

namespace tv::test {
namespace {

using physics_detail::MatchingHeightfield;

struct Field {
    std::vector<float> heights;
    std::unique_ptr<MatchingHeightfield> shape;
    btCollisionObject object;

    Field(int samplesX, int samplesZ, btVector3 spacing, btVector3 corner, std::mt19937& rng) {
        std::uniform_real_distribution<float> h(-30.0f, 90.0f);
        for (int i = 0; i < samplesX * samplesZ; ++i) heights.push_back(h(rng));
        // Flat stretches too: a ray may meet two triangles at the same height.
        for (int i = 0; i < samplesX * 2; ++i) heights[static_cast<size_t>(i)] = 12.5f;
        auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
        shape = std::make_unique<MatchingHeightfield>(samplesX, samplesZ, heights.data(), *lo, *hi);
        shape->setLocalScaling(spacing);
        object.setCollisionShape(shape.get());
        // Bullet centres the field on its box, as the terrain collider places it.
        const btVector3 half(spacing.x() * float(samplesX - 1) * 0.5f, (*lo + *hi) * 0.5f,
                             spacing.z() * float(samplesZ - 1) * 0.5f);
        btTransform t;
        t.setIdentity();
        t.setOrigin(corner + half);
        object.setWorldTransform(t);
    }
};

struct Answer {
    bool hit;
    float fraction;
    btVector3 normal;
};

template <class Callback>
Answer Bullets(Field& f, const btVector3& from, const btVector3& to, float closest) {
    Callback cb(from, to);
    cb.m_closestHitFraction = closest;
    btTransform a, b;
    a.setIdentity();
    a.setOrigin(from);
    b.setIdentity();
    b.setOrigin(to);
    btCollisionWorld::rayTestSingle(a, b, &f.object, f.shape.get(), f.object.getWorldTransform(), cb);
    return {cb.hasHit(), cb.m_closestHitFraction, cb.m_hitNormalWorld};
}

template <class Callback>
Answer Ours(Field& f, const btVector3& from, const btVector3& to, float closest) {
    Callback cb(from, to);
    cb.m_closestHitFraction = closest;
    const btTransform toLocal = f.object.getWorldTransform().inverse();
    EXPECT_TRUE(f.shape->StraightRay(toLocal * from, toLocal * to, f.object, cb));
    return {cb.hasHit(), cb.m_closestHitFraction, cb.m_hitNormalWorld};
}

bool Same(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool Same(const Answer& a, const Answer& b) {
    if (a.hit != b.hit || !Same(a.fraction, b.fraction)) return false;
    if (!a.hit) return true;
    for (int k = 0; k < 3; ++k)
        if (!Same(a.normal[k], b.normal[k])) return false;
    return true;
}

// Bullet's ClosestRayResultCallback keeps the nearest hit; this one keeps the last reported,
// as the engine's "all hits" rays see every one.
struct EveryHit : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool world) override {
        float keep = m_closestHitFraction;
        ClosestRayResultCallback::addSingleResult(r, world);
        m_closestHitFraction = r.m_hitFraction;
        return keep;
    }
};

TEST(HeightFieldRay, AStraightRayHitsWhereBulletsOwnTestDoesToTheLastBit) {
    std::mt19937 rng(7);
    struct Case {
        int samplesX, samplesZ;
        btVector3 spacing, corner;
    };
    const Case cases[] = {
        {33, 33, {10, 1, 10}, {-160, 0, -160}},
        {17, 41, {62.5f, 1, 20.3f}, {812.25f, -40, -3000.5f}},
        {97, 97, {20.833334f, 1, 20.833334f}, {-1000, -6, -1000}},
    };
    int tried = 0, hits = 0;
    for (const Case& c : cases) {
        Field f(c.samplesX, c.samplesZ, c.spacing, c.corner, rng);
        const float w = c.spacing.x() * float(c.samplesX - 1), l = c.spacing.z() * float(c.samplesZ - 1);
        std::uniform_real_distribution<float> x(c.corner.x() - 20, c.corner.x() + w + 20);
        std::uniform_real_distribution<float> z(c.corner.z() - 20, c.corner.z() + l + 20);
        std::uniform_int_distribution<int> gx(0, c.samplesX - 1), gz(0, c.samplesZ - 1);
        std::uniform_real_distribution<float> closer(0.0f, 1.0f);
        for (int i = 0; i < 4000; ++i) {
            btVector3 at(x(rng), 0, z(rng));
            // On a grid line, a corner, or a square's diagonal now and then.
            if (i % 7 == 1) at.setX(c.corner.x() + c.spacing.x() * float(gx(rng)));
            if (i % 11 == 2) at.setZ(c.corner.z() + c.spacing.z() * float(gz(rng)));
            if (i % 13 == 3) {
                int k = gx(rng) % (c.samplesZ - 1);
                at.setX(c.corner.x() + c.spacing.x() * (float(k) + 0.5f));
                at.setZ(c.corner.z() + c.spacing.z() * (float(k) + 0.5f));
            }
            // Down from high above (as the pilot asks), up from below, and short rays that
            // may end before the ground.
            const float top = c.corner.y() + (i % 3 == 0 ? 20000.0f : 140.0f);
            btVector3 from(at.x(), top, at.z()), to(at.x(), top - (i % 5 == 0 ? 150.0f : 20000.0f), at.z());
            if (i % 4 == 3) std::swap(from, to);
            const float closest = i % 6 == 5 ? closer(rng) : 1.0f;
            const Answer bullet = Bullets<btCollisionWorld::ClosestRayResultCallback>(f, from, to, closest);
            const Answer ours = Ours<btCollisionWorld::ClosestRayResultCallback>(f, from, to, closest);
            ASSERT_TRUE(Same(bullet, ours))
                << "ray " << i << " at " << at.x() << ", " << at.z() << " from " << from.y() << " to "
                << to.y() << ": Bullet " << bullet.hit << " " << bullet.fraction << ", here " << ours.hit
                << " " << ours.fraction;
            ASSERT_TRUE(Same(Bullets<EveryHit>(f, from, to, closest), Ours<EveryHit>(f, from, to, closest)))
                << "ray " << i << ", every hit";
            ++tried;
            hits += bullet.hit;
        }
    }
    EXPECT_GT(hits, tried / 2) << "most rays meet the ground";
}

TEST(HeightFieldRay, ARayThatIsNotStraightIsLeftToBullet) {
    std::mt19937 rng(3);
    Field f(9, 9, {10, 1, 10}, {0, 0, 0}, rng);
    btCollisionWorld::ClosestRayResultCallback cb({5, 100, 5}, {5.5f, -100, 5});
    EXPECT_FALSE(f.shape->StraightRay({5, 100, 5}, {5.5f, -100, 5}, f.object, cb));
    EXPECT_FALSE(cb.hasHit());
}

}  // namespace
}  // namespace tv::test

// The gun's bullets used again: a bullet set aside comes back as a fresh copy would (placed,
// unturned, at rest, live, with none of its old calls or contacts), and a bullet that is
// done stays until the end of its frame, as a destroyed one would.

#include "MiniFixture.h"
#include "mini/BulletPool.h"

namespace tv {
namespace {

class BulletPoolTest : public MiniFixture {
  protected:
    void SetUp() override {
        MiniFixture::SetUp();
        Build(2);
        fx_->GetComponent<AutoDespawn>()->delay = 30;  // every effect stays countable
        Frames(1);
    }
    BulletPool& pool() { return engine().System<BulletPool>(); }
    SceneObject* Shoot(bool pooled, Vector2 from, Vector3 dir) {
        Vector3 at{from.x, from.y, 0};
        SceneObject* b =
            pooled ? pool().Take(*bullet_, at) : engine().Instantiate(*bullet_, at, Quaternion::identity());
        b->GetComponent<ProjectileController>()->SetupBullet(1200, dir);
        return b;
    }
    size_t Effects() { return engine().FindObjectsOfType<AutoDespawn>().size(); }
};

TEST_F(BulletPoolTest, ASpareBulletComesBackAsAFreshCopyWould) {
    ASSERT_NE(engine().FindSystem<BulletPool>(), nullptr) << "the controller makes the pool";
    // First life: turned, spinning, fast, touching a trigger, when it hits a cave.
    Place("Coin", "Coin", {100, 2000}, 30, true);
    Place("Cave", "cave", {200, 2000}, 20, false);
    SceneObject* first = Shoot(true, {0, 2000}, {1, 0, 0});
    Ref<SceneObject> kept(first);
    first->transform().setRotation(Quaternion::Euler(0, 0, 45));
    first->GetComponent<Rigidbody2D>()->setAngularVelocity(360);
    Wait(0.3);
    ASSERT_TRUE(kept) << "set aside, not destroyed";
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(pool().spare(), 1u);

    SceneObject* again = pool().Take(*bullet_, {0, 4000, 0});
    EXPECT_EQ(again, first) << "the spare one is used";
    EXPECT_EQ(pool().spare(), 0u);
    EXPECT_TRUE(again->activeInHierarchy());
    EXPECT_EQ(again->tag, bullet_->tag);
    EXPECT_EQ(again->transform().position(), (Vector3{0, 4000, 0}));
    EXPECT_EQ(again->transform().rotation(), Quaternion::identity());
    auto* rb = again->GetComponent<Rigidbody2D>();
    EXPECT_EQ(rb->velocity(), (Vector2{}));
    EXPECT_EQ(rb->angularVelocity(), 0);
    again->GetComponent<ProjectileController>()->SetupBullet(1200, {1, 0, 0});
    Frames(1);
    EXPECT_NEAR(rb->velocity().x, 1200, 1e-2f);
    EXPECT_EQ(rb->angularVelocity(), 0) << "no spin carried over";

    // Its first life's end (1.5 s after the first shot) does not end this one.
    Wait(1.3);
    EXPECT_TRUE(again->activeInHierarchy());
    Wait(0.3);
    EXPECT_FALSE(again->activeSelf()) << "its own 1.5 s are up";

    // Its old contacts are gone: it meets the same cave as a new pair, and hits it again.
    size_t effects = Effects();
    SceneObject* third = Shoot(true, {0, 2000}, {1, 0, 0});
    EXPECT_EQ(third, first);
    Wait(0.3);
    EXPECT_FALSE(third->activeSelf());
    EXPECT_EQ(Effects() - effects, 1u) << "the hit on the cave, heard again";
}

// Two hits in one step are both heard, pooled or not: the bullet stays until the frame ends.
TEST_F(BulletPoolTest, ABulletThatIsDoneStaysUntilTheEndOfItsFrame) {
    for (bool pooled : {false, true}) {
        SCOPED_TRACE(pooled ? "pooled" : "a plain copy");
        float y = pooled ? 3000.0f : 1000.0f;
        Place("Bird", "Bird", {150, y}, 20, false);
        Place("Tank", "Tank", {150, y}, 20, false);
        int before = gc().Score();
        Ref<SceneObject> shot = Shoot(pooled, {0, y}, {1, 0, 0});
        Wait(0.3);
        EXPECT_EQ(gc().Score() - before, 30) << "the bird's 10 and the tank's 20";
        EXPECT_TRUE(pooled ? shot && !shot->activeSelf() : !shot);
    }
}

}  // namespace
}  // namespace tv

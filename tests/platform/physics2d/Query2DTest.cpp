// Rays and overlap tests of the 2D world, in world units, with layers and triggers.

#include "Physics2DTestSupport.h"

namespace tv::test {
namespace {

// Each test asks questions of the same small scene, which SetUp builds afresh, and compares the
// colliders found with distances taken from the shapes' edges. Rays start at the origin and meet
// the ring at 250, the cave at 700 and the bird at 1180 along x, or the ground's top at -230 going
// down. Most queries run before any step, so the world has to take in new shapes when it is asked.
// The bird alone carries a rigid body, which separates hits that report one from hits that don't.
class Query2DTest : public Physics2DTest {
  protected:
    // A ground tile, a cave above it and a ring (trigger) before the cave, left to right.
    void SetUp() override {
        ground = Object("Ground", {0, -250}, "ground");
        AddBox(ground, {2048, 40});
        ring = Object("Ring", {300, 0}, "Ring");
        AddCircle(ring, 50, true);
        cave = Object("Cave", {800, 0}, "cave");
        AddBox(cave, {200, 200});
        bird = Object("Bird", {1200, 0}, "Bird");
        AddCircle(bird, 20);
        AddBody(bird);
    }
    SceneObject *ground, *ring, *cave, *bird;
};

TEST_F(Query2DTest, ARayHitsTheNearestColliderWithPointNormalAndDistanceInUnits) {
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0});
    // A miss converts to false and has no collider to follow, so the test stops here instead of
    // reading through it.
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit.collider->object(), ring) << "triggers are hit unless told otherwise";
    EXPECT_NEAR(hit.point.x, 250, 0.1f);
    EXPECT_NEAR(hit.distance, 250, 0.1f);
    // The normal faces back along the ray, out of the surface that was struck.
    EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
    EXPECT_EQ(hit.rigidbody.get(), nullptr);

    Physics2D::setQueriesHitTriggers(false);
    hit = Physics2D::Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit.collider->object(), cave);
    // The ring is skipped and the ray goes on to the cave's left side at 800 - 100.
    EXPECT_NEAR(hit.distance, 700, 0.1f);

    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 600)) << "the cave lies beyond 600";
    hit = Physics2D::Raycast({0, 0}, {0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit.collider->object(), ground);
    EXPECT_NEAR(hit.point.y, -230, 0.1f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
}

TEST_F(Query2DTest, RaycastAllListsEveryColliderOnceNearestFirstAndLayersFilter) {
    auto hits = Physics2D::RaycastAll({0, 0}, {1, 0});
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.collider->object().name);
    EXPECT_EQ(names, (std::vector<std::string>{"Ring", "Cave", "Bird"}));
    EXPECT_EQ(hits.back().rigidbody.get(), bird->GetComponent<Rigidbody2D>());
    EXPECT_EQ(hits.back().transform.get(), &bird->transform());

    cave->layer = Physics2D::IgnoreRaycastLayer;
    names.clear();
    for (auto& h : Physics2D::RaycastAll({0, 0}, {1, 0})) names.push_back(h.collider->object().name);
    EXPECT_EQ(names, (std::vector<std::string>{"Ring", "Bird"})) << "the default mask leaves layer 2 out";
    // An explicit mask replaces the default one, so the cave is now found, and nothing else is.
    EXPECT_EQ(
        Physics2D::RaycastAll({0, 0}, {1, 0}, Mathf::Infinity, 1 << Physics2D::IgnoreRaycastLayer).size(),
        1u);

    EXPECT_TRUE(Physics2D::RaycastAll({0, 0}, {0, 0}).empty()) << "no direction, no ray";
    // A negative length gives no hits; it does not cast the ray backwards.
    EXPECT_TRUE(Physics2D::RaycastAll({0, 0}, {1, 0}, -5).empty());
}

TEST_F(Query2DTest, OverlapsFindTheShapesTheyTouchOnce) {
    EXPECT_EQ(Physics2D::OverlapPoint({800, 90}), cave->GetComponent<BoxCollider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({800, 110}), nullptr);
    // The cave's right side is at 900, 100 units from the circle's centre, so the radii 95 and 105
    // fall just short of it and just past it.
    EXPECT_EQ(Physics2D::OverlapCircle({1000, 0}, 95), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircle({1000, 0}, 105), cave->GetComponent<BoxCollider2D>());
    // The bird's near edge is at 1180, so 185 reaches it as well as the cave, while the ring ends
    // at 350, far out of reach.
    auto all = Physics2D::OverlapCircleAll({1000, 0}, 185);
    EXPECT_EQ(all.size(), 2u) << "the cave and the bird";
    auto wide = Physics2D::OverlapBoxAll({600, 0}, {2000, 100}, 0);
    EXPECT_EQ(wide.size(), 3u) << "ring, cave and bird, not the ground below";
    EXPECT_EQ(Physics2D::OverlapBoxAll({0, -170}, {100, 100}, 0).size(), 0u) << "it ends at -220";
    // Turned by 45 degrees, the box reaches down by half its diagonal, 50 * sqrt(2) = 70.7, to
    // about -240.7.
    EXPECT_EQ(Physics2D::OverlapBoxAll({0, -170}, {100, 100}, 45).size(), 1u)
        << "turned, its corner reaches below the ground's top at -230";
}

TEST_F(Query2DTest, ShapesAddedOrMovedSinceTheLastStepAreSeen) {
    SceneObject* wall = Object("Wall", {100, 0});
    AddBox(wall, {20, 400});
    // No step has run since the wall was added. Its near side at x = 90 comes before the ring's at
    // 250.
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit.collider->object(), wall) << "new since the last step";
    Steps(1);
    wall->transform().setPosition({1500, 0, 0});
    Steps(1);
    hit = Physics2D::Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit.collider->object(), ring) << "a lone collider follows its transform";
    wall->SetActive(false);
    // The point lies inside the wall's last place, and again no step is run: switching an object
    // off has to take its shape out of queries at once.
    EXPECT_EQ(Physics2D::OverlapPoint({1500, 0}), nullptr);
}

}  // namespace
}  // namespace tv::test

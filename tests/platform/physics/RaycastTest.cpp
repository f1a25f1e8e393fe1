#include <array>
#include <functional>
#include <map>
#include <random>

#include "PhysicsTestSupport.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/TerrainCollider.h"

namespace tv::test {
namespace {

class RaycastTest : public PhysicsTest {
  protected:
    // A terrain 100 by 100 metres whose heights the test gives, 20 metres tall at 1.
    TerrainCollider* Terrain(Vector3 corner, int samples, std::vector<float> heights) {
        // The object's position is a corner of the terrain, not its middle: the field runs from
        // there towards +x and +z.
        SceneObject* o = Object("Terrain", corner);
        auto* t = o->AddComponent<TerrainCollider>();
        t->size = {100, 20, 100};
        // The one sample count serves both sides, so heights must hold its square: 25 values for 5
        // samples, 9 for 3.
        t->SetHeights(samples, samples, std::move(heights));
        return t;
    }
};

TEST_F(RaycastTest, DistanceToABox) {
    SceneObject* box = Object("Box", {0, 0, 0});
    AddBox(box, {2, 2, 2});
    RaycastHit hit;
    // An unlimited reach must give the same finite distance as a limited one.
    for (float maxDistance : {20.0f, Mathf::Infinity}) {
        // The ray starts off centre but still over the 2 by 2 top face at y 1, hence 11 - 1 = 10.
        ASSERT_TRUE(Physics::Raycast({0.3f, 11, 0.2f}, Vector3::down(), hit, maxDistance));
        EXPECT_NEAR(hit.distance, 10, 1e-3f);
        EXPECT_NEAR(hit.point.y, 1, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
        EXPECT_EQ(hit.collider.get(), box->GetComponent<BoxCollider>());
        EXPECT_EQ(hit.transform.get(), &box->transform());
        EXPECT_EQ(hit.rigidbody.get(), nullptr);
    }
    EXPECT_FALSE(Physics::Raycast({0, 11, 0}, Vector3::down(), hit, 9.9f)) << "out of reach";
    EXPECT_FALSE(Physics::Raycast({0, 11, 0}, Vector3::up(), hit));
    EXPECT_FALSE(Physics::Raycast({0, 11, 0}, Vector3::zero(), hit)) << "no direction, no hit";
    EXPECT_TRUE(Physics::Raycast({0, 11, 0}, Vector3::down() * 7, 15.0f))
        << "the direction need not be a unit";
    // The segment enters through the face at x -1, 4 m from its start, and that face's normal
    // points back at the start. The shorter segment below stops at x -3, 2 m before the face.
    EXPECT_TRUE(Physics::Linecast({-5, 0, 0}, {5, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 4, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
    EXPECT_FALSE(Physics::Linecast({-5, 0, 0}, {-3, 0, 0}));
}

// A still collider is looked at again only when its transform or a parent was written: each
// kind of write, on the collider or above it, must move it for the next query and contact.
TEST_F(RaycastTest, AStillColliderMovesWithEveryWriteToItsTransformOrItsParents) {
    SceneObject* grand = Object("Grand", {0, 0, 0});
    SceneObject* parent = Object("Parent", {0, 0, 0}, &grand->transform());
    SceneObject* box = Object("Box", {0, 0, 0}, &parent->transform());
    AddBox(box, {2, 2, 2});
    // Gives the height of the first surface below the point, or -1000 for a miss. No surface in
    // this test lies that low, so the two cannot be confused and a miss can be compared exactly.
    auto topUnder = [&](Vector3 from) {
        RaycastHit hit;
        return Physics::Raycast(from, Vector3::down(), hit, 100.0f) ? hit.point.y : -1000.0f;
    };
    Steps(2);
    EXPECT_NEAR(topUnder({0, 50, 0}), 1.0f, 1e-4f);

    grand->transform().setPosition({10, 0, 0});
    Steps(1);
    EXPECT_EQ(topUnder({0, 50, 0}), -1000.0f) << "moved away with its grandparent";
    EXPECT_NEAR(topUnder({10, 50, 0}), 1.0f, 1e-4f);

    // Half the box's height is 1, and three times that puts the top at 3.
    parent->transform().setLocalScale({1, 3, 1});
    Steps(1);
    EXPECT_NEAR(topUnder({10, 50, 0}), 3.0f, 1e-4f) << "scaled with its parent";

    // The quarter turn about z lays the stretched side along world x, so the box now spans x 7 to
    // 13 and its unscaled side, with half height 1, points up.
    parent->transform().setLocalEulerAngles({0, 0, 90});
    Steps(1);
    EXPECT_NEAR(topUnder({10, 50, 0}), 1.0f, 1e-4f) << "turned on its side with its parent";

    box->transform().setLocalPosition({0, 0, 0});
    // The centre rises to y 5 and the top to 6. Under the turned parent this world move up is
    // stored as a local position of (5, 0, 0), which matters when the parent changes below.
    box->transform().Translate({0, 5, 0}, Space::World);
    Steps(1);
    EXPECT_NEAR(topUnder({10, 50, 0}), 6.0f, 1e-4f) << "its own move";

    SceneObject* elsewhere = Object("Elsewhere", {-20, 0, 0});
    // With false the local (5, 0, 0) is carried over unchanged, so the box lands at world x -20 +
    // 5 = -15 instead of staying where it was.
    box->transform().SetParent(&elsewhere->transform(), false);
    Steps(1);
    EXPECT_EQ(topUnder({10, 50, 0}), -1000.0f);
    // Its local pose kept: 5 m along the new parent's x, upright and unscaled there.
    EXPECT_NEAR(topUnder({-15, 50, 0}), 1.0f, 1e-4f) << "under a new parent";
}

TEST_F(RaycastTest, DistanceToAHeightField) {
    // Flat at half height: the surface is 10 metres up.
    Terrain({0, 0, 0}, 5, std::vector<float>(25, 0.5f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({50, 20, 50}, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 10, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    // The surface is at 10, so a start at 12 leaves 2. The point is 1 m inside two edges, where an
    // error in the field's extent or offset would show up as a miss.
    ASSERT_TRUE(Physics::Raycast({99, 12, 1}, Vector3::down(), hit)) << "near a corner";
    EXPECT_NEAR(hit.distance, 2, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({101, 20, 50}, Vector3::down(), hit)) << "past the edge";
    EXPECT_FALSE(Physics::Raycast({-1, 20, 50}, Vector3::down(), hit)) << "the transform is the corner";
}

TEST_F(RaycastTest, HeightFieldSamplesRunAlongXThenZ) {
    // Three by three: heights rise along x (0, 0.5, 1) on every row, and the field sits at
    // (100, -5, 200).
    std::vector<float> heights;
    // x is the inner loop, so neighbouring values in the list are neighbours along x. If rows and
    // columns were swapped, the slope would run along z and the first case would read 5 instead of
    // -5.
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x) heights.push_back(0.5f * static_cast<float>(x));
    Terrain({100, -5, 200}, 3, heights);
    RaycastHit hit;
    // The expected surface is -5 + 20 * (x - 100) / 100. For x 199 that is -5 + 19.8 = 14.8, and
    // for x 125 it is -5 + 5 = 0. z differs between cases but must have no influence.
    struct Case {
        float x, z, surface;
    } cases[] = {{100, 250, -5}, {150, 250, 5}, {199, 210, 14.8f}, {125, 230, 0}, {175, 290, 10}};
    for (auto& c : cases) {
        ASSERT_TRUE(Physics::Raycast({c.x, 100, c.z}, Vector3::down(), hit)) << c.x << "," << c.z;
        EXPECT_NEAR(hit.point.y, c.surface, 1e-3f) << c.x << "," << c.z;
    }
}

TEST_F(RaycastTest, TenUnitsAboveAPlaneMeshIsTenAway) {
    SceneObject* ground = Object("Ground", {0, 3, 0});
    ground->AddComponent<MeshCollider>()->SetPrimitive("Plane");
    RaycastHit hit;
    // The plane lies at its object's height of 3, so 13 - 3 = 10; a mesh left at the world origin
    // would give 13.
    ASSERT_TRUE(Physics::Raycast({2, 13, -4}, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 10, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_EQ(hit.collider->object().name, "Ground");
}

TEST_F(RaycastTest, RaysSkipTriggersUnlessAsked) {
    SceneObject* gate = Object("Gate", {0, 5, 0});
    AddBox(gate, {4, 1, 4}, true);
    SceneObject* floor = Object("Floor", {0, 0, 0});
    AddBox(floor, {10, 1, 10});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->object().name, "Floor");
    // The argument of a single call outranks the global switch both ways: Collide finds the gate
    // while the switch is still at its default, and Ignore, further down, passes through it after
    // the switch is on.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit, Mathf::Infinity,
                                 Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->object().name, "Gate");
    Physics::setQueriesHitTriggers(true);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->object().name, "Gate");
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit, Mathf::Infinity,
                                 Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->object().name, "Floor");
}

TEST_F(RaycastTest, LayerMasks) {
    SceneObject* glass = Object("Glass", {0, 5, 0});
    AddBox(glass, {4, 1, 4});
    // The glass hangs between the ray's start and the floor, so naming the floor proves that the
    // glass was skipped and not merely farther away.
    glass->layer = Physics::IgnoreRaycastLayer;
    SceneObject* floor = Object("Floor", {0, 0, 0});
    AddBox(floor, {10, 1, 10});
    floor->layer = 8;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->object().name, "Floor") << "\"Ignore Raycast\" is not in the default layers";
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit, Mathf::Infinity, Physics::AllLayers));
    EXPECT_EQ(hit.collider->object().name, "Glass");
    // Taking layer 8 out of the default mask removes the floor, and the glass was never in that
    // mask, so nothing is left to hit.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit, Mathf::Infinity,
                                  Physics::DefaultRaycastLayers & ~(1 << 8)));
    // The mask is a set of bits, so layer 8 is written as 1 << 8, not as the number 8.
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit, Mathf::Infinity, 1 << 8));
}

TEST_F(RaycastTest, ARayNamesTheChildColliderItHitAndItsBody) {
    SceneObject* plane = Object("Plane", {0, 0, 0});
    // Only the parent has a body; the shapes come from its two children.
    Rigidbody* rb = AddBody(plane);
    SceneObject* nose = Object("Nose", {0, 0, 3}, &plane->transform());
    AddBox(nose, {1, 1, 1});
    SceneObject* tail = Object("Tail", {0, 0, -3}, &plane->transform());
    // Direction 2 is the z axis, so the capsule lies on its side and its top is one radius above
    // its centre.
    tail->AddComponent<CapsuleCollider>()->direction = 2;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, -3}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->object().name, "Tail");
    EXPECT_EQ(hit.rigidbody.get(), rb);
    // With a body, hit.transform is the body's transform while hit.collider still names the child.
    // In DistanceToABox, where there is no body, it is the collider's own transform.
    EXPECT_EQ(hit.transform.get(), &plane->transform());
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 10, 3}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->object().name, "Nose");
}

TEST_F(RaycastTest, RaycastAllIsNearestFirstAndOverlapSphereFindsWhatItTouches) {
    // The boxes sit at y 0, 3 and 6, so the last one created is the nearest to a ray from above. A
    // list in order of creation would therefore fail the checks below.
    for (int i = 0; i < 3; ++i)
        AddBox(Object("Box" + std::to_string(i), {0, 3.0f * static_cast<float>(i), 0}), {1, 1, 1});
    auto hits = Physics::RaycastAll({0, 20, 0}, Vector3::down());
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->object().name, "Box2");
    EXPECT_EQ(hits[2].collider->object().name, "Box0");
    // The middle box's top is at 3 + 0.5.
    EXPECT_NEAR(hits[1].distance, 20 - 3.5f, 1e-3f);

    // The sphere covers y 0.3 to 2.7. It reaches Box0, whose top is at 0.5, and Box1, whose bottom
    // is at 2.5, but not Box2, which starts at 5.5.
    auto near = Physics::OverlapSphere({0, 1.5f, 0}, 1.2f);
    ASSERT_EQ(near.size(), 2u);
    EXPECT_TRUE(Physics::OverlapSphere({5, 0, 0}, 1).empty());
}

TEST_F(RaycastTest, ShapeChangesAreSeenByTheNextQuery) {
    SceneObject* box = Object("Box", {0, 0, 0});
    BoxCollider* c = AddBox(box, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 9, 1e-3f);
    // The half height grows from 1 to 3, so the distance drops from 9 to 10 - 3 = 7.
    c->size = {2, 6, 2};
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 7, 1e-3f);
    box->transform().setLocalScale({1, 2, 1});
    // The object's scale applies to the centre as well as the size: the centre goes to y 2 and the
    // half height to 6, so the box spans -4 to 8. The bounds at the end of the test confirm both
    // ends.
    c->center = {0, 1, 0};
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 10 - 8, 1e-3f) << "scaled: six tall times two, centred two up";
    // Switching the collider off and on is checked with no step between, unlike the edits to its
    // shape above.
    c->setEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    c->setEnabled(true);
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_NEAR(c->bounds().max().y, 8, 1e-4f);
    EXPECT_NEAR(c->bounds().min().y, -4, 1e-4f);
}

TEST_F(RaycastTest, BadShapeDataIsNamedAndLeavesNoShape) {
    SceneObject* t = Object("Hills", {0, 0, 0});
    t->AddComponent<TerrainCollider>()->SetHeights(3, 3, {0, 0, 0});
    SceneObject* m = Object("Rock", {0, 0, 0});
    auto* mesh = m->AddComponent<MeshCollider>();
    // Two vertices allow the indices 0 and 1, so 2 is the first one out of range.
    mesh->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
    SceneObject* p = Object("Thing", {0, 0, 0});
    p->AddComponent<MeshCollider>()->SetPrimitive("Teapot");
    SceneObject* c = Object("Pill", {0, 0, 0});
    c->AddComponent<CapsuleCollider>()->direction = 5;
    Steps(2);
    EXPECT_TRUE(Log::Contains("TerrainCollider on \"Hills\": 3 heights for a 3 by 3 grid (needs 9)"));
    EXPECT_TRUE(Log::Contains("MeshCollider on \"Rock\": triangle index 2"));
    EXPECT_TRUE(Log::Contains("unknown primitive \"Teapot\""));
    EXPECT_TRUE(Log::Contains("CapsuleCollider on \"Pill\": direction must be 0 (x), 1 (y) or 2 (z), not 5"));
    // All layers are included, so the miss cannot be put down to filtering.
    EXPECT_FALSE(Physics::Raycast({0.5f, 10, 0.1f}, Vector3::down(), 100.0f, Physics::AllLayers));
    // The same component gets valid data this time, showing that an earlier refusal does not shut
    // it out for good. The triangle surrounds the origin, where the next ray comes down.
    mesh->SetMesh({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}, {0, 1, 2});
    Steps(1);
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), 100.0f, Physics::AllLayers))
        << "fixed, it is there";
}

// Rays look only at the part of a level they cross. Over a wide field of boxes (one far
// larger than the rest, one on a moving body, one moved by the game after the first rays,
// one switched off), rays of every kind must meet exactly the boxes they cross, at the
// distance worked out by hand.
TEST_F(RaycastTest, RaysOverAWideFieldMeetExactlyTheBoxesTheyCross) {
    struct Placed {
        SceneObject* object;
        Vector3 center, size;
    };
    std::map<std::string, Placed> boxes;
    std::mt19937 random(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto place = [&](const std::string& name, Vector3 center, Vector3 size) {
        SceneObject* o = Object(name, center);
        AddBox(o, size);
        boxes[name] = {o, center, size};
        return o;
    };
    place("Ground", {0, -1, 0}, {4000, 1, 4000});
    for (int i = 0; i < 150; ++i)
        place("Box" + std::to_string(i), {uniform(-1000, 1000), uniform(0, 60), uniform(-1000, 1000)},
              {uniform(1, 40), uniform(1, 80), uniform(1, 40)});
    SceneObject* body = place("Body", {100, 30, 100}, {4, 4, 4});
    AddBody(body);
    SceneObject* moved = boxes["Box3"].object;
    SceneObject* off = boxes["Box4"].object;
    Steps(3);

    auto expected = [&](Vector3 from, Vector3 dir, float length) {
        std::map<std::string, float> out;
        for (auto& [name, b] : boxes) {
            if (!b.object->activeInHierarchy()) continue;
            Vector3 lo = b.center - b.size * 0.5f, hi = b.center + b.size * 0.5f;
            float t0 = 0, t1 = length;
            bool crosses = true;
            for (int k = 0; k < 3 && crosses; ++k) {
                if (dir[k] == 0) {
                    crosses = from[k] >= lo[k] && from[k] <= hi[k];
                    continue;
                }
                float a = (lo[k] - from[k]) / dir[k], c = (hi[k] - from[k]) / dir[k];
                t0 = std::max(t0, std::min(a, c));
                t1 = std::min(t1, std::max(a, c));
                crosses = t0 <= t1;
            }
            if (crosses) out[name] = t0;
        }
        return out;
    };
    // Which boxes are met must match exactly; where is Bullet's own business (its swept test
    // of a very large box is off by a few tenths of a metre).
    auto check = [&](Vector3 from, Vector3 dir, float length, const std::string& what) {
        std::map<std::string, float> want = expected(from, dir.normalized(), length);
        std::map<std::string, float> got;
        for (const RaycastHit& h : Physics::RaycastAll(from, dir, length)) {
            const std::string& name = h.collider->object().name;
            got[name] = h.distance;
            const Placed& b = boxes[name];
            Vector3 d = h.point - b.center, half = b.size * 0.5f;
            float outside =
                std::max({std::fabs(d.x) - half.x, std::fabs(d.y) - half.y, std::fabs(d.z) - half.z});
            EXPECT_LT(std::fabs(outside), 0.5f) << what << ": the hit on " << name << " is on its surface";
        }
        ASSERT_EQ(got.size(), want.size()) << what;
        for (auto& [name, distance] : want) ASSERT_TRUE(got.count(name)) << what << " misses " << name;
        RaycastHit nearest;
        bool any = Physics::Raycast(from, dir, nearest, length);
        ASSERT_EQ(any, !want.empty()) << what;
        if (any) {
            float least = length;
            for (auto& [name, distance] : got) least = std::min(least, distance);
            EXPECT_EQ(nearest.distance, least) << what << ": the nearest of all";
        }
    };
    auto rays = [&](int count) {
        for (int n = 0; n < count; ++n) {
            // Rays start outside every box (one from inside a solid is a matter of taste).
            Vector3 from;
            auto inside = [&](Vector3 p) {
                for (auto& [name, b] : boxes) {
                    Vector3 d = p - b.center, h = b.size * 0.5f + Vector3::one();
                    if (std::fabs(d.x) < h.x && std::fabs(d.y) < h.y && std::fabs(d.z) < h.z) return true;
                }
                return false;
            };
            do from = {uniform(-1200, 1200), uniform(1, 150), uniform(-1200, 1200)};
            while (inside(from));
            int kind = n % 5;
            Vector3 dir = kind == 0   ? Vector3::down()
                          : kind == 1 ? Vector3{uniform(-1, 1), 0, uniform(-1, 1)}
                          : kind == 2 ? Vector3{n % 2 ? 1.0f : 0.0f, 0, n % 2 ? 0.0f : -1.0f}
                                      : Vector3{uniform(-1, 1), uniform(-0.5f, 0.2f), uniform(-1, 1)};
            if (dir.sqrMagnitude() < 1e-4f) dir = Vector3::forward();
            float length = kind == 4 ? Mathf::Infinity : uniform(10, 3000);
            check(from, dir, length, "ray " + std::to_string(n));
        }
    };
    rays(250);

    moved->transform().setPosition({-500, 10, 500});
    boxes["Box3"].center = {-500, 10, 500};
    off->SetActive(false);
    body->transform().setPosition({-300, 5, -300});
    boxes["Body"].center = {-300, 5, -300};
    Steps(2);
    check({-500, 200, 500}, Vector3::down(), 1000, "onto the moved box");
    check(boxes["Box4"].center + Vector3{0, 200, 0}, Vector3::down(), 1000, "onto the switched-off box");
    check({-300, 100, -300}, Vector3::down(), 1000, "onto the body");
    rays(250);
}

// A ray that leaves out one rigid body must find what the nearest hit of RaycastAll not on
// that body is, for rays that start inside the body, pass through it or never meet it.
TEST_F(RaycastTest, ARayIgnoringABodyFindsTheNearestHitNotOnIt) {
    SceneObject* ground = Object("Ground", {0, -5, 0});
    AddBox(ground, {200, 2, 200});
    SceneObject* wall = Object("Wall", {0, 0, 30});
    AddBox(wall, {20, 20, 1});
    SceneObject* plane = Object("Plane", {0, 0, 0});
    Rigidbody* self = AddBody(plane);
    AddBox(Object("Wing", {0, 0, 0}, &plane->transform()), {10, 0.5f, 2});
    AddBox(Object("Tail", {0, 1, -4}, &plane->transform()), {1, 2, 1});
    AddBox(Object("Sensor", {0, 0, 5}, &plane->transform()), {3, 3, 3}, true);
    SceneObject* other = Object("Other", {0, 0, 15});
    AddBody(other);
    AddBox(other, {2, 2, 2});
    Steps(1);

    struct Case {
        Vector3 from, direction;
        float distance;
        const char* expected;  // the object of the hit, or null for none
    };
    const Case cases[] = {
        {{0, 0, 0}, Vector3::down(), 100, "Ground"},      // from inside the wing
        {{0, 10, -4}, Vector3::down(), 100, "Ground"},    // down through the tail
        {{0, 0, -10}, Vector3::forward(), 100, "Other"},  // through the wing and the sensor
        {{3, 0, -10}, Vector3::forward(), 100, "Wall"},   // past the other body
        {{0, 0, -10}, Vector3::forward(), 12, nullptr},   // out of reach beyond the wing
        {{0, 0, 0}, Vector3::up(), 100, nullptr},         // nothing above
        {{50, 0, 0}, Vector3::left(), 100, nullptr},      // through the wing alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from.x << ", " << c.from.y << ", " << c.from.z);
        const RaycastHit* nearest = nullptr;
        std::vector<RaycastHit> all = Physics::RaycastAll(
            c.from, c.direction, c.distance, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
        for (const RaycastHit& h : all)
            if (h.rigidbody.get() != self) {
                nearest = &h;
                break;
            }
        RaycastHit hit;
        bool found = Physics::RaycastIgnoring(self, c.from, c.direction, c.distance, hit,
                                              Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
        ASSERT_EQ(found, nearest != nullptr);
        ASSERT_EQ(found, c.expected != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->object().name, c.expected);
        EXPECT_EQ(hit.collider.get(), nearest->collider.get());
        EXPECT_EQ(hit.point, nearest->point);
        EXPECT_EQ(hit.normal, nearest->normal);
        EXPECT_EQ(hit.distance, nearest->distance);
        EXPECT_EQ(hit.rigidbody.get(), nearest->rigidbody.get());
        EXPECT_EQ(hit.transform.get(), nearest->transform.get());
    }
    // Ignoring nothing is the plain ray; the plane's own wing is hit from above.
    RaycastHit plain, none;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), plain, 100));
    ASSERT_TRUE(Physics::RaycastIgnoring(nullptr, {0, 10, 0}, Vector3::down(), 100, none));
    EXPECT_EQ(none.collider.get(), plain.collider.get());
    EXPECT_EQ(none.collider->object().name, "Wing");
    // A body switched off leaves its colliders standing as still ones: not left out any more.
    self->setEnabled(false);
    Steps(1);
    ASSERT_TRUE(Physics::RaycastIgnoring(self, {0, 10, 0}, Vector3::down(), 100, none));
    EXPECT_EQ(none.collider->object().name, "Wing");
}

// The world looks at a still collider's shape numbers every step without building its key:
// a write to any one of them, or to isTrigger, with the transform untouched, must reach the
// next query.
TEST_F(RaycastTest, EveryShapeNumberOfAStillColliderIsSeenByTheNextQuery) {
    SceneObject* o = Object("Shape", {0, 0, 0});
    auto* box = o->AddComponent<BoxCollider>();
    auto* ball = Object("Ball", {0, 0, 0})->AddComponent<SphereCollider>();
    auto* pill = Object("Pill", {0, 0, 0})->AddComponent<CapsuleCollider>();
    Collider* only[] = {box, ball, pill};
    // Distances to the shape from above, from +x and from +z, along the axes through the origin.
    auto probe = [&] {
        std::array<float, 3> d{};
        const Vector3 from[] = {{0, 20, 0}, {20, 0, 0}, {0, 0, 20}};
        for (int k = 0; k < 3; ++k) {
            RaycastHit hit;
            d[static_cast<size_t>(k)] =
                Physics::Raycast(from[k], -from[k], hit, 100.0f) ? hit.distance : -1.0f;
        }
        return d;
    };
    struct Case {
        const char* name;
        Collider* collider;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"box center.x", box, [&] { box->center.x = 0.25f; }},
        {"box center.y", box, [&] { box->center.y = 0.25f; }},
        {"box center.z", box, [&] { box->center.z = 0.25f; }},
        {"box size.x", box, [&] { box->size.x = 1.5f; }},
        {"box size.y", box, [&] { box->size.y = 1.5f; }},
        {"box size.z", box, [&] { box->size.z = 1.5f; }},
        {"ball center.x", ball, [&] { ball->center.x = 0.25f; }},
        {"ball center.y", ball, [&] { ball->center.y = 0.25f; }},
        {"ball center.z", ball, [&] { ball->center.z = 0.25f; }},
        {"ball radius", ball, [&] { ball->radius = 0.75f; }},
        {"pill center.x", pill, [&] { pill->center.x = 0.25f; }},
        {"pill center.y", pill, [&] { pill->center.y = 0.25f; }},
        {"pill center.z", pill, [&] { pill->center.z = 0.25f; }},
        {"pill radius", pill, [&] { pill->radius = 0.75f; }},
        {"pill height", pill, [&] { pill->height = 3.0f; }},
        {"pill direction", pill, [&] { pill->direction = 0; }},
        {"trigger", box, [&] { box->isTrigger = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Collider* other : only) other->setEnabled(other == c.collider);
        Steps(3);  // the shape settles and stays still
        std::array<float, 3> before = probe();
        ASSERT_GT(before[0], 0.0f);
        c.write();
        Steps(1);
        EXPECT_NE(probe(), before);
        // Put back as it was: the next query sees that too.
        box->center = ball->center = pill->center = {};
        box->size = {1, 1, 1};
        box->isTrigger = false;
        ball->radius = pill->radius = 0.5f;
        pill->height = 2.0f;
        pill->direction = 1;
        Steps(1);
        EXPECT_EQ(probe(), before);
    }
}

// A ray that passes well above every square of a terrain near it is not tested against the
// squares; one that passes just under a peak, anywhere on the field and whatever way the
// terrain is turned, must still meet the ground before it is past the peak.
TEST_F(RaycastTest, RaysJustUnderATerrainsPeaksMeetItAndRaysAboveItDoNot) {
    constexpr int kSamples = 41;
    constexpr float kStep = 100.0f / (kSamples - 1);
    std::mt19937 random(11);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    std::vector<float> heights(kSamples * kSamples);
    // Low ground with peaks scattered over it, so that the blocks of squares differ in height.
    for (float& h : heights) h = uniform(0, 1) < 0.06f ? uniform(0.3f, 1) : uniform(0, 0.1f);
    auto height = [&](int i, int k) { return heights[static_cast<size_t>(k * kSamples + i)] * 20.0f; };
    // Vertices a metre or more above all eight around them: a ray 0.3 m under one, starting
    // within a square of it, starts above the ground and meets it before it is past.
    std::vector<std::pair<int, int>> peaks;
    for (int k = 1; k + 1 < kSamples; ++k)
        for (int i = 1; i + 1 < kSamples; ++i) {
            bool peak = true;
            for (int dk = -1; dk <= 1; ++dk)
                for (int di = -1; di <= 1; ++di)
                    if ((di || dk) && height(i + di, k + dk) > height(i, k) - 1.0f) peak = false;
            if (peak) peaks.push_back({i, k});
        }
    ASSERT_GT(peaks.size(), 40u);
    TerrainCollider* terrain = Terrain({0, 0, 0}, kSamples, heights);
    Transform& place = terrain->transform();
    auto check = [&](const std::string& where) {
        SCOPED_TRACE(where);
        Steps(1);
        for (auto [i, k] : peaks) {
            Vector3 peak = place.TransformPoint({i * kStep, height(i, k), k * kStep});
            float turn = uniform(0, 2 * Mathf::PI);
            Vector3 dir{std::cos(turn), 0, std::sin(turn)};
            Vector3 from = peak - dir * (0.9f * kStep) + Vector3{0, -0.3f, 0};
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(from, dir, hit, 1.8f * kStep))
                << "under the peak of " << i << ", " << k;
            EXPECT_LE(hit.distance, 0.9f * kStep + 1e-3f) << "met before the peak of " << i << ", " << k;
            EXPECT_EQ(hit.collider.get(), terrain);
            Vector3 over = {from.x, place.position().y + 21.5f, from.z};
            EXPECT_FALSE(Physics::Raycast(over, dir, hit, 1.8f * kStep)) << "above the highest peak";
        }
    };
    check("as placed");
    place.setPosition({-40, 7, 15});
    place.setEulerAngles({0, 30, 0});
    check("moved and turned");
}

}  // namespace
}  // namespace tv::test

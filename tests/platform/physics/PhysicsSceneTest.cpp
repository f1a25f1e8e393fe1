/*
 * Exercises physics components through the engine's own life cycle: loaded from scene JSON, copied
 * from a template, moved in the hierarchy, switched off and destroyed with the engine. The tests
 * change objects, advance the engine in 0.02 s steps, and then read the outcome from the component
 * itself, from the world's counts or from a raycast. Where parents or bodies change, a step comes
 * before the check, so the expectations describe the world after it has caught up.
 */
#include "PhysicsTestSupport.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"

namespace tv::test {
namespace {

class PhysicsSceneTest : public PhysicsTest {};

TEST_F(PhysicsSceneTest, ComponentsLoadFromASceneFile) {
    // The crate's box is centred half its height up, so the object's origin lies on the bottom
    // face and its resting y equals the terrain height itself. The sensor spans y 0.5 to 3.5 right
    // in the crate's path, and as a trigger it must not hold the crate up.
    Json scene = Json::parse(R"({"objects": [
        {"name": "Ground", "position": [-50, 0, -50], "components": [
            {"type": "TerrainCollider", "size": [100, 10, 100], "samplesX": 2, "samplesZ": 2,
             "heights": [0.2, 0.2, 0.2, 0.2]}]},
        {"name": "Crate", "tag": "hurdleCollision", "position": [0, 5, 0], "components": [
            {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0]},
            {"type": "Rigidbody", "mass": 3, "drag": 0.5, "constraints": ["FreezeRotation", "FreezePositionX"]}]},
        {"name": "Sensor", "position": [0, 2, 0], "components": [
            {"type": "SphereCollider", "radius": 1.5, "isTrigger": true}]},
        {"name": "Car", "position": [20, 3, 0], "components": [
            {"type": "Rigidbody", "mass": 800, "isKinematic": true}],
         "children": [{"name": "Wheel", "components": [
            {"type": "WheelCollider", "radius": 0.35, "suspensionDistance": 0.2, "motorTorque": 0.18}]}]}
    ]})");
    ASSERT_TRUE(engine.LoadSceneFromJson("Physics", scene));
    auto* crate = engine.Find("Crate")->GetComponent<Rigidbody>();
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->mass, 3);
    EXPECT_EQ(crate->constraints,
              RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionX);
    EXPECT_NEAR(engine.Find("Car/Wheel")->GetComponent<WheelCollider>()->radius, 0.35f, 1e-6f);
    EXPECT_TRUE(engine.Find("Car")->GetComponent<Rigidbody>()->isKinematic);

    RaycastHit hit;
    // At x 10, z 10 the ray clears the crate and the sensor around the origin and the car at x 20,
    // so the terrain is what it meets.
    ASSERT_TRUE(Physics::Raycast({10, 20, 10}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 2, 1e-3f) << "the terrain's surface is a fifth of ten up";
    // Three seconds: a free fall from 5 to 2 takes about 0.8 s, which leaves time to settle even
    // with the drag.
    Steps(150);
    EXPECT_NEAR(crate->position().y, 2, 0.02f) << "the crate fell onto the terrain";
    // Compared exactly, because FreezePositionX must allow no drift at all on landing.
    EXPECT_EQ(crate->position().x, 0);
    // The crate and the car. The ground, the sensor and the wheel have colliders but no Rigidbody.
    EXPECT_EQ(world.rigidbodyCount(), 2);
}

TEST_F(PhysicsSceneTest, BadFieldsAreLoadErrorsThatNameTheField) {
    struct Case {
        const char* component;
        const char* message;
    } cases[] = {
        {R"({"type": "Rigidbody", "constraints": ["FreezeSideways"]})",
         "unknown freeze flag \"FreezeSideways\""},
        {R"({"type": "Rigidbody", "constraints": 3})", "freeze flags 3 name no axis"},
        {R"({"type": "BoxCollider", "size": "big"})", "field \"size\""},
        {R"({"type": "TerrainCollider", "heights": [0, "x"]})", "field \"heights[1]\""},
    };
    for (auto& c : cases) {
        // Without this, a message logged for an earlier case could satisfy the checks of a later
        // one.
        Log::Clear();
        Json scene = Json::parse(std::string(R"({"objects": [{"name": "Thing", "components": [)") +
                                 c.component + "]}]}");
        EXPECT_FALSE(engine.LoadSceneFromJson("Bad", scene)) << c.component;
        EXPECT_TRUE(Log::Contains(c.message)) << c.component;
        EXPECT_TRUE(Log::Contains("object \"Thing\"")) << c.component;
        EXPECT_EQ(world.colliderCount(), 0) << "nothing half-loaded";
    }
}

TEST_F(PhysicsSceneTest, ACopyOfATemplateGetsABodyOfItsOwn) {
    SceneObject* original = Object("Bomb", {0, 10, 0});
    AddBox(original, {1, 1, 1});
    // Gravity is on, so the copy has to fall if it is really simulated.
    AddBody(original, 2, true);
    SceneObject* copy = engine.Instantiate(*original, {5, 10, 0}, Quaternion::identity());
    auto* rb = copy->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass, 2);
    // The template counts as a live body as well, so a copy sharing its body would leave this at
    // 1.
    EXPECT_EQ(world.rigidbodyCount(), 2);
    Steps(10);
    EXPECT_LT(rb->position().y, 10);
    EXPECT_NEAR(rb->position().x, 5, 1e-5f);
}

TEST_F(PhysicsSceneTest, CollidersFollowTheirRigidBodyThroughHierarchyChanges) {
    SceneObject* a = Object("A", {0, 0, 0});
    Rigidbody* ra = AddBody(a);
    SceneObject* b = Object("B", {10, 0, 0});
    Rigidbody* rbB = AddBody(b);
    SceneObject* part = Object("Part", {0, 0, 0}, &a->transform());
    BoxCollider* box = AddBox(part, {1, 1, 1});
    Steps(1);
    // The collider sits on a child, so its body is found by looking up the hierarchy.
    EXPECT_EQ(box->attachedRigidbody(), ra);
    // Passing false keeps the local pose, which is zero here, so the box jumps from A's place to
    // B's at x 10, where the rays below look for it.
    part->transform().SetParent(&b->transform(), false);
    Steps(1);
    EXPECT_EQ(box->attachedRigidbody(), rbB);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.rigidbody.get(), rbB);

    // Without its rigid body the collider stays behind as a static one.
    Destroy(rbB);
    Steps(1);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.rigidbody.get(), nullptr);
    EXPECT_EQ(hit.collider.get(), box);
}

TEST_F(PhysicsSceneTest, DisablingABodyKeepsItsVelocityForLater) {
    Rigidbody* rb = Ball("Ball", {0, 0, 0});
    rb->setVelocity({0, 0, 2});
    Steps(1);
    rb->object().SetActive(false);
    // Checked before any step: the body leaves the world as soon as its object is switched off.
    EXPECT_EQ(world.rigidbodyCount(), 0);
    EXPECT_EQ(rb->velocity(), (Vector3{0, 0, 2}));
    Steps(5);
    rb->object().SetActive(true);
    Steps(1);
    // At 2 m/s a step covers 0.04 m, so two active steps give 0.08. Had the five steps in between
    // counted, it would be 0.28.
    EXPECT_NEAR(rb->position().z, 0.08f, 1e-5f) << "one step before, none while off, one after";
}

TEST_F(PhysicsSceneTest, TheWorldGoesDownWithTheEngine) {
    // An engine of the test's own, since the fixture's engine cannot be destroyed halfway through
    // a test.
    auto other = std::make_unique<Engine>();
    {
        PhysicsWorld& w = other->System<PhysicsWorld>();
        SceneObject* o = other->CreateObject("Ball");
        o->AddComponent<SphereCollider>();
        o->AddComponent<Rigidbody>();
        SceneObject* floor = other->CreateObject("Floor");
        floor->AddComponent<BoxCollider>()->size = {10, 1, 10};
        other->Step(0.02);
        // A collider and a rigid body on the same object make one world object, so the ball counts
        // once and the static floor once.
        EXPECT_EQ(w.objectCount(), 2);
    }
    other.reset();  // objects first, then the world: no dangling Bullet objects (the asan build checks)
}

}  // namespace
}  // namespace tv::test

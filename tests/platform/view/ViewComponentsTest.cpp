/*
 * Checks models, particles, cameras and terrain by their data instead of by a drawn picture: child
 * objects, counts, projected points and sampled heights. Apart from the camera test, objects are
 * created inactive, given their component and its fields, and only then activated, because
 * activation is when a component sets itself up from those fields. Time passes only through
 * Frames, so whatever a test reads before calling it was done at once.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/view/View.h"

namespace tv {
namespace {

class ViewComponentsTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::Clear(); }
    Engine engine;
    // Advances n sixtieths of a second, opening a new input frame before each step.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.input().BeginFrame();
            engine.Step(1.0 / 60.0);
        }
    }
};

TEST_F(ViewComponentsTest, ModelIsBuiltIntoNamedPartsOnceAndCopiesKeepThem) {
    SceneObject* tree = engine.CreateObject("Tree");
    // Adding the renderer to an active object would set it up before the model name is known.
    tree->SetActive(false);
    tree->AddComponent<ModelRenderer>()->model = "PineTree";
    tree->SetActive(true);
    // No frame has run since the activation, so the parts must already exist when SetActive
    // returns.
    Transform* trunk = tree->transform().Find("Trunk");
    ASSERT_NE(trunk, nullptr);
    EXPECT_EQ(tree->transform().childCount(), 4);
    auto* mr = trunk->object().GetComponent<MeshRenderer>();
    ASSERT_NE(mr, nullptr);
    EXPECT_EQ(mr->mesh, "cylinder");
    EXPECT_NEAR(trunk->localPosition().y, 0.9f, 1e-5f);
    SceneObject* copy = engine.Instantiate(*tree);
    // The copy takes over the four parts together with the renderer. Building again on top of them
    // would give eight.
    EXPECT_EQ(copy->transform().childCount(), 4) << "a copy of a built model is not built twice";
}

TEST_F(ViewComponentsTest, MissingModelIsAnErrorNamingTheFile) {
    SceneObject* o = engine.CreateObject("X");
    o->SetActive(false);
    o->AddComponent<ModelRenderer>()->model = "NoSuchModel";
    o->SetActive(true);
    // A missing model is reported in the log and leaves the object without children; activating it
    // does not fail in any other way.
    EXPECT_TRUE(Log::Contains("NoSuchModel"));
    EXPECT_EQ(o->transform().childCount(), 0);
}

TEST_F(ViewComponentsTest, ParticlesEmitWhilePlayingAndBurstsAddAtOnce) {
    SceneObject* o = engine.CreateObject("Fx");
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->emissionRate = 60;
    // The test covers 120 frames, or two seconds, so with a lifetime of ten no particle dies and
    // the counts change only by emission.
    ps->startLifetime = 10;
    o->SetActive(true);
    // Half a second without Play shows that the rate alone emits nothing.
    Frames(30);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    Frames(60);
    // Sixty frames make one second at 60 particles a second; the margin of 3 allows for rounding
    // at the start and end.
    EXPECT_NEAR(ps->particleCount(), 60, 3);
    ps->Stop();
    int n = ps->particleCount();
    Frames(30);
    EXPECT_EQ(ps->particleCount(), n) << "stopped: no new particles, the old ones live on";
    // A burst works on a stopped system and shows in the count without a frame in between.
    ps->Emit(25);
    EXPECT_EQ(ps->particleCount(), n + 25);
}

TEST_F(ViewComponentsTest, CameraProjectsTheCentreOfViewToTheScreenCentre) {
    SceneObject* o = engine.CreateObject("Cam");
    // Camera::main() finds the camera by this tag.
    o->tag = "MainCamera";
    auto* cam = o->AddComponent<Camera>();
    o->transform().setPosition({0, 10, -50});
    EXPECT_EQ(Camera::main(), cam);
    // The point lies level with the camera and straight ahead, from z = -50 to 0, so it lands in
    // the middle of the screen with its distance of 50 in z.
    Vector3 s = cam->WorldToScreenPoint({0, 10, 0});
    EXPECT_NEAR(s.x, Screen::width() / 2.0f, 0.5f);
    EXPECT_NEAR(s.y, Screen::height() / 2.0f, 0.5f);
    EXPECT_NEAR(s.z, 50.0f, 1e-3f);
    // The z passed in is the distance from the camera, so 50 leads back to the world plane z = 0.
    Vector3 back = cam->ScreenToWorldPoint({s.x, s.y, 50});
    EXPECT_NEAR(back.z, 0.0f, 1e-3f);
    Vector3 right = cam->WorldToScreenPoint({10, 10, 0});
    EXPECT_GT(right.x, s.x) << "+x is to the right on screen";
}

TEST_F(ViewComponentsTest, TerrainHeightsAreSeededAndSampled) {
    SceneObject* a = engine.CreateObject("A");
    a->SetActive(false);
    auto* ta = a->AddComponent<Terrain>();
    ta->seed = 3;
    ta->flatRadius = 100;
    a->SetActive(true);
    SceneObject* b = engine.CreateObject("B");
    b->SetActive(false);
    auto* tb = b->AddComponent<Terrain>();
    tb->seed = 3;
    tb->flatRadius = 100;
    b->SetActive(true);
    // This point is about 516 units from the origin, well outside the flat radius of 100, so real
    // hills are compared. The heights must be identical, not merely close, for the same seed.
    EXPECT_EQ(ta->SampleHeight({300, 0, 420}), tb->SampleHeight({300, 0, 420}));
    float centre = ta->SampleHeight({0, 0, 0});
    // {20, 0, 15} is 25 units from the middle and so inside the flat radius.
    EXPECT_NEAR(ta->SampleHeight({20, 0, 15}), centre, 0.5f) << "the airfield is flat";
}

TEST_F(ViewComponentsTest, TerrainColliderMatchesTheDrawnHeights) {
    SceneObject* o = engine.CreateObject("Hills");
    o->SetActive(false);
    o->tag = "hurdleCollision";
    auto* t = o->AddComponent<Terrain>();
    t->seed = 5;
    t->size = 800;
    t->cells = 64;
    t->height = 90;
    t->collider = true;
    o->SetActive(true);
    Frames(2);  // colliders join the physics world at its next step
    // The collider sits on a child object, which is why the tag has to be handed down to it.
    Transform* ground = o->transform().Find("Terrain Collider");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->object().tag, "hurdleCollision") << "a plane hitting the ground sees the terrain's tag";
    auto* world = engine.FindSystem<PhysicsWorld>();
    ASSERT_NE(world, nullptr);
    // The whole terrain is a single collider, not one for each of its cells.
    EXPECT_EQ(world->colliderCount(), 1);
    for (Vector3 p : {Vector3{120, 0, -210}, Vector3{-300, 0, 40}, Vector3{7, 0, 333}}) {
        RaycastHit hit;
        // The rays start at 500, far above hills with a height setting of 90, and reach down to
        // -1500, so a miss means a gap in the collider and not a ray that was too short.
        ASSERT_TRUE(Physics::Raycast({p.x, 500, p.z}, Vector3::down(), 2000.0f, hit)) << p.x << "," << p.z;
        EXPECT_NEAR(hit.point.y, t->SampleHeight(p), 0.05f) << p.x << "," << p.z;
    }
}

}  // namespace
}  // namespace tv

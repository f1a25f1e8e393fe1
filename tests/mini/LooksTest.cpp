// The mini mode's looks that follow the game: the bar to the finish, a hurt plane's smoke,
// a bomb pointing where it falls, a flapping wing and a spinning coin, and a backdrop layer
// that follows the camera by its share and wraps its copies round without sliding them.

#include <gtest/gtest.h>

#include "mini/DamageSmoke.h"
#include "mini/FaceVelocity.h"
#include "mini/Oscillator.h"
#include "mini/Parallax.h"
#include "mini/ProgressBar.h"
#include "platform/Engine.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace tv {
namespace {

class LooksTest : public ::testing::Test {
  protected:
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) {
            engine.input().BeginFrame();
            engine.Step(dt);
        }
    }
    Engine engine;
};

TEST(ProgressBarShare, IsTheShareOfTheWayHeldToTheBar) {
    struct Case {
        float start, finish, x, share;
    };
    for (const Case& c :
         {Case{0, 1000, 0, 0}, Case{0, 1000, 250, 0.25f}, Case{0, 1000, 1000, 1}, Case{0, 1000, 1400, 1},
          Case{0, 1000, -50, 0}, Case{200, 1200, 700, 0.5f}, Case{500, 500, 499, 0}, Case{500, 500, 500, 1}})
        EXPECT_FLOAT_EQ(ProgressBar::Share(c.start, c.finish, c.x), c.share)
            << c.start << ".." << c.finish << " at " << c.x;
}

TEST(DamageSmokeRate, NoneWhileWellMoreTheLowerTheHealth) {
    DamageSmoke smoke;
    smoke.below = 0.6f;
    smoke.rate = 40;
    EXPECT_FLOAT_EQ(smoke.RateFor(1), 0);
    EXPECT_FLOAT_EQ(smoke.RateFor(0.6f), 0);
    EXPECT_FLOAT_EQ(smoke.RateFor(0.3f), 20);
    EXPECT_FLOAT_EQ(smoke.RateFor(0), 40);
    smoke.below = 0;
    EXPECT_FLOAT_EQ(smoke.RateFor(0), 0) << "a plane that never smokes";
}

TEST_F(LooksTest, AWingFlapsAndACoinSpinsOncePeriodAndAPauseHoldsThem) {
    SceneObject* wing = engine.CreateObject("Wing");
    wing->transform().setLocalScale({2, 2, 1});
    auto* flap = wing->AddComponent<Oscillator>();
    flap->period = 0.5f;
    flap->scaleTo = {1, -0.5f};
    Frames(1, 0.0);  // starts
    Frames(15);      // a quarter of a second: half a swing
    EXPECT_NEAR(wing->transform().localScale().y, -1.0f, 1e-3f) << "turned over at the swing's far end";
    EXPECT_NEAR(wing->transform().localScale().x, 2.0f, 1e-4f);
    Frames(15);
    EXPECT_NEAR(wing->transform().localScale().y, 2.0f, 1e-3f) << "back where it began";
    Time::setTimeScale(0.00001f);
    Frames(7);
    EXPECT_NEAR(wing->transform().localScale().y, 2.0f, 1e-3f) << "held in a pause";
    flap->unscaled = true;  // an interface spinner keeps going
    Frames(15);
    EXPECT_NEAR(wing->transform().localScale().y, -1.0f, 1e-2f);
    Time::setTimeScale(1);
}

TEST_F(LooksTest, ABombPointsWhereItFalls) {
    SceneObject* bomb = engine.CreateObject("Bomb");
    auto* body = bomb->AddComponent<Rigidbody2D>();
    body->gravityScale = 0;
    bomb->AddComponent<CircleCollider2D>()->radius = 5;
    SceneObject* look = engine.CreateObject("Look", &bomb->transform());
    look->AddComponent<FaceVelocity>();
    Frames(2);
    body->setVelocity({100, -100});
    Frames(2);
    EXPECT_NEAR(look->transform().eulerAngles().z, 315, 0.5f) << "nose down and forward";
    EXPECT_NEAR(bomb->transform().eulerAngles().z, 0, 1e-3f) << "the body keeps its own turn";
    body->setVelocity({0, 0});
    Frames(2);
    EXPECT_NEAR(look->transform().eulerAngles().z, 315, 0.5f) << "at rest it keeps the way it last pointed";
}

TEST_F(LooksTest, ALayerFollowsTheCameraByItsShareAndWrapsItsCopiesWithoutSliding) {
    SceneObject* cam = engine.CreateObject("Camera");
    SceneObject* layer = engine.CreateObject("Far");
    auto* p = layer->AddComponent<Parallax>();
    p->view = &cam->transform();
    p->follow = 0.5f;
    p->followY = 0.25f;
    p->span = 3000;
    SceneObject* a = engine.CreateObject("A", &layer->transform());
    SceneObject* b = engine.CreateObject("B", &layer->transform());
    a->transform().setLocalPosition({-1000, 0, 0});
    b->transform().setLocalPosition({1000, 0, 0});
    Frames(1);
    cam->transform().setPosition({400, 200, 0});
    Frames(1);
    EXPECT_NEAR(layer->transform().position().x, 200, 1e-3f);
    EXPECT_NEAR(layer->transform().position().y, 50, 1e-3f);
    // Far enough on that A falls more than half a span behind the camera: it goes ahead.
    cam->transform().setPosition({2000, 0, 0});
    Frames(1);
    EXPECT_NEAR(a->transform().position().x, -1000 + 1000 + 3000, 1e-2f);
    // Drawn between the last two frames, the layer slides with the camera, but the copy
    // that went round is drawn at its new place on it, not slid across the view to it.
    Transform::SetDrawBlend(0.5f);
    const float drawnOnLayer = a->transform().drawnPosition().x - layer->transform().drawnPosition().x;
    const float slidOnLayer = b->transform().drawnPosition().x - layer->transform().drawnPosition().x;
    Transform::SetDrawBlend(1.0f);
    EXPECT_NEAR(drawnOnLayer, a->transform().localPosition().x, 1e-2f);
    EXPECT_NEAR(slidOnLayer, b->transform().localPosition().x, 1e-2f) << "and B stays put on it";
}

}  // namespace
}  // namespace tv

// Engine sound, landing gear, propeller, control surfaces and jet exhaust on a plane body
// whose flight model is driven by hand.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/view/View.h"
#include "simulator/flight/AeroplaneAudio.h"
#include "simulator/flight/AeroplaneControlSurfaceAnimator.h"
#include "simulator/flight/AeroplaneController.h"
#include "simulator/flight/AeroplanePropellerAnimator.h"
#include "simulator/flight/JetParticleEffect.h"
#include "simulator/flight/LandingGear.h"

namespace tv {
namespace {

// Builds a clip in memory from 8000 equal samples, so the tests need no sound file.
std::shared_ptr<AudioClip> Tone(const char* name) {
    return std::make_shared<AudioClip>(name, 8000, std::vector<float>(8000, 0.1f), true);
}

// Gives a plane with a child body and a controller, and no user control, so the flight model moves
// on only when a test calls Move. ThrottleTo can raise the throttle but not lower it, and would
// not return for a target the throttle cannot reach. It does not step the engine, so other
// components see the new throttle at the next Frame.
class PlaneVisualsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Clear();
        plane = engine.CreateObject("Plane");
        plane->transform().setPosition({0, 30, 0});
        body = plane->AddComponent<Rigidbody>();
        // Without gravity the plane does not fall while a test runs frames with no lift.
        body->useGravity = false;
        visual = engine.CreateObject("Body", &plane->transform());
        controller = plane->AddComponent<AeroplaneController>();
        controller->planeRotatingBody = &visual->transform();
    }
    void Frame(double dt = 0.02) { engine.Step(dt); }
    // Runs the flight model by hand until the throttle reaches `target`.
    void ThrottleTo(float target) {
        while (controller->Throttle() < target - 1e-4f) controller->Move(0, 0, 0, 1, false);
    }

    Engine engine;
    SceneObject* plane = nullptr;
    SceneObject* visual = nullptr;
    Rigidbody* body = nullptr;
    AeroplaneController* controller = nullptr;
};

TEST_F(PlaneVisualsTest, EngineAndWindFollowPowerAndSpeed) {
    // Added while the plane is inactive, so both clips are set before the component starts.
    plane->SetActive(false);
    auto* audio = plane->AddComponent<AeroplaneAudio>();
    audio->m_EngineSound = Tone("engine");
    audio->m_WindSound = Tone("wind");
    plane->SetActive(true);
    Frame();
    // One Move with no input lets the controller work out its power before the mix is read.
    controller->Move(0, 0, 0, 0, false);
    AeroplaneAudio::Mix rest = audio->ComputeMix();
    EXPECT_NEAR(rest.enginePitch, 0.401f, 1e-5f) << "0.4 + 0.5 x 0.002 at rest";
    EXPECT_EQ(rest.engineVolume, 0.0f);
    EXPECT_NEAR(rest.windPitch, 0.2f, 1e-5f);
    EXPECT_EQ(rest.windVolume, 0.0f);
    ASSERT_TRUE(audio->m_EngineSoundSource && audio->m_WindSoundSource);
    EXPECT_TRUE(audio->m_EngineSoundSource->loop);
    EXPECT_FLOAT_EQ(audio->m_EngineSoundSource->minDistance, 50.0f);
    EXPECT_FLOAT_EQ(audio->m_WindSoundSource->maxDistance, 100.0f);
    EXPECT_TRUE(audio->m_EngineSoundSource->isPlaying());

    ThrottleTo(0.5f);
    // A speed of 50 raises the wind pitch from 0.2 to 0.4 and its volume from 0 to 0.25.
    body->setVelocity({0, 0, 50});
    AeroplaneAudio::Mix half = audio->ComputeMix();
    EXPECT_NEAR(half.engineVolume, 1.0f, 1e-4f) << "half power at master volume 0.5";
    EXPECT_NEAR(half.windVolume, 0.25f, 1e-4f);
    EXPECT_NEAR(half.windPitch, 0.2f + 50 * 0.004f, 1e-4f);
    Frame();
    // Compared with a newly computed mix and not with the numbers above, because the step may have
    // changed the plane's speed.
    EXPECT_NEAR(audio->m_EngineSoundSource->volume, audio->ComputeMix().engineVolume, 1e-4f);

    audio->stop_Sound();
    EXPECT_FALSE(audio->m_EngineSoundSource->isPlaying());
    EXPECT_FALSE(audio->m_WindSoundSource->isPlaying());
    audio->play_Sound();
    EXPECT_TRUE(audio->m_EngineSoundSource->isPlaying());

    // Switched off it falls silent; enabling again reuses the pair (none left playing underneath).
    audio->setEnabled(false);
    EXPECT_FALSE(audio->m_EngineSoundSource->isPlaying());
    audio->setEnabled(true);
    Frame();
    // Two sources, one for the engine and one for the wind: a second pair here would mean that
    // enabling had added new ones.
    EXPECT_EQ(plane->GetComponents<AudioSource>().size(), 2u);
    EXPECT_TRUE(audio->m_EngineSoundSource->isPlaying());
}

class LandingGearTest : public PlaneVisualsTest {
  protected:
    void Build(bool withRunway = true) {
        // The runway must exist before the plane is made active, because the gear looks it up by
        // name when it starts. It is left at the origin.
        if (withRunway) runway = engine.CreateObject("runway");
        plane->SetActive(false);
        animator = plane->AddComponent<Animator>();
        gear = plane->AddComponent<LandingGear>();
        closeUp = engine.CreateObject("TyreCamera");
        // Starts hidden, so a test that finds it active knows the gear showed it.
        closeUp->SetActive(false);
        gear->tyreOpenCamera = closeUp;
        gear->audioSource = engine.CreateObject("TyreSound")->AddComponent<AudioSource>();
        gear->tyreOpenClip = Tone("tyre");
        plane->SetActive(true);
        Frame();
    }
    // Flies the plane at a height above open ground, this far from the runway.
    void FlyAt(float altitude, float distance, float seconds = 0.2f) {
        // With the runway at the origin, the x position is the distance from it. The position is
        // set once, and with gravity off the plane stays about there for all the frames.
        plane->transform().setPosition({distance, altitude, 0});
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            // Move comes before the frame so that the controller's altitude matches the new
            // position when the gear reads it. The default 0.2 s makes ten frames.
            controller->Move(0, 0, 0, 0, false);
            Frame();
        }
    }
    SceneObject* runway = nullptr;
    SceneObject* closeUp = nullptr;
    Animator* animator = nullptr;
    LandingGear* gear = nullptr;
};

// Raising the gear takes both height and distance, lowering it takes both a low height and a near
// runway. The two mixed cases must keep the former state, so the gear does not flip when just one
// limit is crossed. The animator gets 1 for closed and -1 for open.
TEST_F(LandingGearTest, GearGoesDownNearTheRunwayAndUpAwayFromIt) {
    Build();
    FlyAt(100, 5000);
    EXPECT_EQ(gear->m_State, LandingGear::GearState::Close);
    EXPECT_EQ(animator->GetInteger("GearState"), 1);
    FlyAt(30, 5000);
    EXPECT_EQ(gear->m_State, LandingGear::GearState::Close) << "low but far from the runway: unchanged";
    FlyAt(30, 2000);
    EXPECT_EQ(gear->m_State, LandingGear::GearState::Open);
    EXPECT_EQ(animator->GetInteger("GearState"), -1);
    FlyAt(100, 2000);
    EXPECT_EQ(gear->m_State, LandingGear::GearState::Open) << "high but near: unchanged";
}

TEST_F(LandingGearTest, ChangesInTheFirstFourSecondsAreQuiet) {
    Build();
    FlyAt(100, 5000);  // up, within the quiet time
    EXPECT_FALSE(closeUp->activeSelf());
    // The plane stays high and far, so the gear does not change while the quiet time runs out.
    // With the frames before it this makes a little over 4.2 s, and the next change is then a loud
    // one.
    FlyAt(100, 5000, 4.0f);
    FlyAt(30, 2000);
    EXPECT_TRUE(closeUp->activeSelf()) << "the wheels' close-up after the quiet time";
    gear->setEnabled(false);
    gear->setEnabled(true);
    // No frame runs between enabling and this check, so the timer must read exactly 0.
    EXPECT_EQ(gear->timeForLevelStart, 0.0f) << "the quiet time restarts when enabled";
}

TEST_F(LandingGearTest, AMissingRunwayIsReportedOnceAndTheGearStops) {
    Build(false);
    EXPECT_EQ(Log::Count("no object named \"runway\""), 1);
    // Fifty more frames must not repeat the message. The component has switched itself off, so it
    // does not search again.
    FlyAt(30, 2000, 1.0f);
    EXPECT_EQ(Log::Count("no object named \"runway\""), 1);
    EXPECT_FALSE(gear->enabled());
}

class PropellerTest : public PlaneVisualsTest {
  protected:
    AeroplanePropellerAnimator* Build(const char* planeName) {
        // The name is set before the plane is made active, because the animator treats the plane
        // called kJetName differently.
        plane->name = planeName;
        plane->SetActive(false);
        propeller = engine.CreateObject("Propeller", &visual->transform());
        solid = propeller->AddComponent<MeshRenderer>();
        // The blur starts beside the propeller, not under it, so a later change of parent must be
        // the animator's doing.
        blurObject = engine.CreateObject("Blur", &visual->transform());
        blur = blurObject->AddComponent<MeshRenderer>();
        blur->setEnabled(false);
        auto* anim = plane->AddComponent<AeroplanePropellerAnimator>();
        anim->m_PropellorModel = &propeller->transform();
        anim->m_PropellorBlur = &blurObject->transform();
        // Three images match blur states 0 to 2; the state is the index into this list.
        anim->m_PropellorBlurTextures = {"", "stripes", "dot"};
        plane->SetActive(true);
        Frame();  // start
        return anim;
    }
    SceneObject* propeller = nullptr;
    SceneObject* blurObject = nullptr;
    MeshRenderer* solid = nullptr;
    MeshRenderer* blur = nullptr;
};

TEST_F(PropellerTest, BlurStateFollowsTheThrottleBand) {
    struct Case {
        float throttle;
        int images, state;
    };
    // The band runs from 0.25 to 0.5. Halfway, at 0.375, gives state 1, while 0.3, a fifth of the
    // way in, is still 0. At the end of the band and beyond, the state stays at the last image, 2,
    // and with a single image it can only be 0.
    for (Case c : {Case{0.375f, 3, 1}, Case{0.25f, 3, 0}, Case{0.5f, 3, 2}, Case{1.0f, 3, 2},
                   Case{0.3f, 3, 0}, Case{0.9f, 1, 0}}) {
        EXPECT_EQ(AeroplanePropellerAnimator::BlurState(c.throttle, 0.25f, 0.5f, c.images), c.state)
            << "throttle " << c.throttle;
    }
    // A band of no width has no place within it to measure, so the state is 0 even for a throttle
    // far above it.
    EXPECT_EQ(AeroplanePropellerAnimator::BlurState(0.9f, 0.5f, 0.5f, 3), 0) << "start equal to end";
}

TEST_F(PropellerTest, SpinIsTheProductOfTopSpeedThrottleAndFrameTime) {
    AeroplanePropellerAnimator* anim = Build("Aeroplane1");
    EXPECT_EQ(blurObject->transform().parent(), &propeller->transform())
        << "the blur moves with the propeller";
    Frame(1.0 / 60.0);
    // The idle turn is measured first, as the difference between two frames at zero throttle.
    Quaternion before = propeller->transform().localRotation();
    Frame(1.0 / 60.0);
    EXPECT_NEAR(Quaternion::Angle(before, propeller->transform().localRotation()), 0.0f, 1e-3f)
        << "idle: no spin";

    // The throttle is kept tiny because Quaternion::Angle cannot tell a turn past 180 degrees from
    // a shorter one. At half throttle the same product gives 1000 degrees a frame, which could not
    // be checked this way.
    ThrottleTo(0.005f);  // 2000 x 0.005 x 1/60 x 60 = 10 degrees a frame
    // The throttle rises in steps and may end a little off the target, so the expected turn uses
    // the value it reached.
    float throttle = controller->Throttle();
    before = propeller->transform().localRotation();
    Frame(1.0 / 60.0);
    float turned = Quaternion::Angle(before, propeller->transform().localRotation());
    EXPECT_NEAR(turned, AeroplanePropellerAnimator::SpinDegrees(anim->m_MaxRpm, throttle, 1.0f / 60.0f),
                0.05f);
    EXPECT_NEAR(AeroplanePropellerAnimator::SpinDegrees(2000, 0.5f, 1.0f / 30.0f),
                2.0f * AeroplanePropellerAnimator::SpinDegrees(2000, 0.5f, 1.0f / 60.0f), 1e-3f)
        << "twice the frame time, twice the turn: the same speed at any frame rate";
}

TEST_F(PropellerTest, BlurImagesSwapInAtHighThrottle) {
    Build("Aeroplane1");
    // The middle of the band gives state 1, the second image, and the blur takes the solid
    // propeller's place. At 0.6, past the band, the third image is used.
    ThrottleTo(0.375f);
    Frame();
    EXPECT_FALSE(solid->enabled());
    EXPECT_TRUE(blur->enabled());
    EXPECT_EQ(blur->texture, "stripes");
    ThrottleTo(0.6f);
    Frame();
    EXPECT_EQ(blur->texture, "dot");
}

TEST_F(PropellerTest, TheJetHasNoBlurImages) {
    AeroplanePropellerAnimator* anim = Build(AeroplanePropellerAnimator::kJetName);
    // The same throttle brings in the blur on a propeller plane. Here the state stays at -1, the
    // solid model stays visible and the blur keeps its old parent.
    ThrottleTo(0.6f);
    Frame();
    EXPECT_TRUE(solid->enabled());
    EXPECT_FALSE(blur->enabled());
    EXPECT_EQ(anim->m_PropellorBlurState, -1);
    EXPECT_NE(blurObject->transform().parent(), &propeller->transform());
}

// Ailerons and elevators turn about x, rudders about y and ruddervators about z. The elevator
// takes the pitch with its sign turned: 20 x -0.25 = -5. The ruddervators mix two inputs: the
// negative one is 20 x (yaw - pitch) = 20 x -1.25 = -25, the positive one 20 x (yaw + pitch) = 20
// x -0.75 = -15.
TEST_F(PlaneVisualsTest, ControlSurfacesDeflectWithTheInputs) {
    using Type = AeroplaneControlSurfaceAnimator::SurfaceType;
    struct Case {
        Type type;
        Vector3 expected;
    };
    // amount 20, roll 0.5, pitch 0.25, yaw -1
    for (Case c :
         {Case{Type::Aileron, {10, 0, 0}}, Case{Type::Elevator, {-5, 0, 0}}, Case{Type::Rudder, {0, -20, 0}},
          Case{Type::RuddervatorNegative, {0, 0, -25}}, Case{Type::RuddervatorPositive, {0, 0, -15}}}) {
        EXPECT_EQ(AeroplaneControlSurfaceAnimator::Deflection(c.type, 20, 0.5f, 0.25f, -1.0f), c.expected);
    }

    SceneObject* flap = engine.CreateObject("Aileron", &visual->transform());
    // A rest pose other than zero shows that the deflection is added to it and does not replace
    // it.
    flap->transform().setLocalEulerAngles({0, 10, 0});
    auto* anim = plane->AddComponent<AeroplaneControlSurfaceAnimator>();
    anim->m_ControlSurfaces.push_back({&flap->transform(), 20.0f, Type::Aileron, {}});
    Frame();  // start: keeps the rest pose
    Quaternion rest = Quaternion::Euler(0, 10, 0);
    // 200 frames, 4 s, give the easing time to settle within half a degree of full deflection.
    for (int i = 0; i < 200; ++i) {
        controller->Move(1, 0, 0, 0, false);
        Frame();
    }
    EXPECT_NEAR(Quaternion::Angle(flap->transform().localRotation(), rest * Quaternion::Euler(20, 0, 0)),
                0.0f, 0.5f);
    // Full opposite roll moves the goal from 20 to -20 degrees, 40 away. After one frame the flap
    // must have left the old pose by more than 1 degree without having jumped the whole way.
    controller->Move(-1, 0, 0, 0, false);
    Frame();
    float afterOne = Quaternion::Angle(flap->transform().localRotation(), rest * Quaternion::Euler(20, 0, 0));
    EXPECT_GT(afterOne, 1.0f) << "eases toward the new deflection";
    EXPECT_LT(afterOne, 39.0f);
}

TEST_F(PlaneVisualsTest, JetExhaustScalesWithTheThrottle) {
    SceneObject* exhaust = engine.CreateObject("Exhaust", &visual->transform());
    auto* system = exhaust->AddComponent<ParticleSystem>();
    // These are the full-throttle values. They are set before the first frame because the effect
    // scales from the values it finds when it starts.
    system->startLifetime = 0.4f;
    system->startSize = 2.0f;
    system->startColor = Color(1, 0.5f, 0, 1);
    auto* jet = exhaust->AddComponent<JetParticleEffect>();
    // With a minimum colour of all zeros, each channel is just the throttle's share of the full
    // colour.
    jet->minColour = Color(0, 0, 0, 0);
    Frame();
    EXPECT_EQ(jet->m_Jet.get(), controller) << "found up the hierarchy";
    Frame();
    EXPECT_EQ(system->startLifetime, 0.0f);
    // At idle the size falls to 0.6 and not to zero, while the lifetime does go to zero.
    EXPECT_FLOAT_EQ(system->startSize, 0.6f);
    ThrottleTo(0.5f);
    Frame();
    // Uses the throttle reached and not 0.5 itself. At exactly half, the lifetime would be 0.2,
    // the size 1.3 and the green channel 0.25.
    float t = controller->Throttle();
    EXPECT_NEAR(system->startLifetime, 0.4f * t, 1e-5f);
    EXPECT_NEAR(system->startSize, 0.6f + (2.0f - 0.6f) * t, 1e-5f);
    EXPECT_NEAR(system->startColor.g, 0.5f * t, 1e-5f);

    // Outside any plane it fails at start with its message.
    SceneObject* stray = engine.CreateObject("Stray");
    // It gets a particle system of its own, so the missing plane controller is the one thing left
    // to fail on. The error has to end in the log and not come out of Step as an exception.
    stray->AddComponent<ParticleSystem>();
    stray->AddComponent<JetParticleEffect>();
    Frame();
    EXPECT_TRUE(Log::Contains(" AeroplaneContoller not found in object hierarchy"));
}

}  // namespace
}  // namespace tv

// The mini mode's follow camera and its sound hub.

#include "MiniFixture.h"

namespace tv {
namespace {

// Drives a follow camera and the scene's audio controller a frame at a time, then checks camera
// position, music volume, toggle faces and effect pitch. Inputs such as the screen height and
// stored settings are put in place before the component or scene is built, and a frame runs before
// results are read.
class CameraAudioTest : public MiniFixture {
  protected:
    CameraFollow2D& Camera(int screenHeight, Vector3 at = {0, 0, -40}) {
        engine().input().screenHeight = screenHeight;
        SceneObject* o = Obj("Cam");
        o->transform().setPosition(at);
        auto* cam = o->AddComponent<CameraFollow2D>();
        Frames(1);
        return *cam;
    }
};

TEST_F(CameraAudioTest, TheCameraClosesInAtItsRateAheadOfTheTargetAndKeepsToItsBand) {
    CameraFollow2D& cam = Camera(720, {0, 100, -40});
    EXPECT_FLOAT_EQ(cam.height, 7);
    EXPECT_EQ(cam.InitialPos, (Vector3{0, 100, -40}));
    SceneObject* target = Obj("Target");
    target->transform().setPosition({1000, 100, 0});
    cam.target = &target->transform();
    // The delay works as a rate, so larger is faster: at 5, one frame takes x from 0 to 120 on the
    // way to 1200.
    cam.delay = 5;
    Frames(1);
    Vector3 p = cam.transform().position();
    EXPECT_NEAR(p.x, 0.1f * 1200, 1e-3f) << "10 % of the way to 200 ahead";
    EXPECT_NEAR(p.y, 100, 1e-3f);
    EXPECT_NEAR(p.z, -40, 1e-3f);

    // At this rate the camera arrives within one frame, so no case depends on where the last one
    // left it.
    cam.delay = 10000;
    struct Case {
        float targetY, cameraY;
    };
    // The low limit is a jump, not a plain clamp: 3 is lifted to 7, yet 3.6 is kept.
    for (Case k : {Case{3, 7}, Case{3.6f, 3.6f}, Case{606, 607}, Case{620, 607}, Case{300, 300}}) {
        SCOPED_TRACE(k.targetY);
        target->transform().setPosition({0, k.targetY, 0});
        Frames(1);
        EXPECT_NEAR(cam.transform().position().y, k.cameraY, 1e-3f);
        EXPECT_NEAR(cam.transform().position().x, 200, 1e-3f);
    }
    // The extra frame proves the target was dropped; otherwise the camera would be back at x 200,
    // y 300.
    cam.ResetCamera();
    Frames(1);
    EXPECT_EQ(cam.transform().position(), (Vector3{0, 100, -40}));
    EXPECT_EQ(cam.target.get(), nullptr);
}

// Every toggle's faces show the one stored setting.
void ExpectFaces(const AudioController& a, bool on) {
    for (const auto& face : a.soundOn) EXPECT_EQ(face->activeSelf(), on) << face->name;
    for (const auto& face : a.soundOff) EXPECT_EQ(face->activeSelf(), !on) << face->name;
}

TEST_F(CameraAudioTest, TheMusicToggleFlipsBetweenHalfAndNothing) {
    struct Case {
        float stored;
        bool onFace;
        std::vector<float> afterPresses;
    };
    // Only 0.5 counts as on: 0.3 plays at 0.3 but shows the off face, and the first press takes it
    // to 0.5, not to 0.
    for (const Case& k :
         {Case{0.5f, true, {0, 0.5f}}, Case{0.3f, false, {0.5f}}, Case{0, false, {0.5f, 0}}}) {
        SCOPED_TRACE(k.stored);
        // Each case needs a fresh scene, with its setting stored before Build.
        TearDown();
        SetUp();
        Prefs::SetFloat("Music", k.stored);
        Build();
        Frames(1);
        ExpectFaces(*audio_, k.onFace);
        EXPECT_FLOAT_EQ(audio_->music->volume, k.stored);
        for (float expected : k.afterPresses) {
            audio_->Sound();
            EXPECT_FLOAT_EQ(Prefs::GetFloat("Music"), expected);
            EXPECT_FLOAT_EQ(audio_->music->volume, expected);
            ExpectFaces(*audio_, expected == 0.5f);
        }
    }
}

TEST_F(CameraAudioTest, EffectsPlayAtPitchOneOrSpreadEvenlyAroundItAndAreSilentWithSoundOff) {
    Prefs::SetInt("Sound", 0);
    Build();
    Frames(1);
    AudioSource& source = *audio_->audioSource;
    EXPECT_FLOAT_EQ(source.volume, 0) << "silent, but still played";
    for (int i = 0; i < 20; ++i) {
        audio_->PickupAFX();
        EXPECT_FLOAT_EQ(source.pitch, 1);
    }
    // A multiplier of 2 bounds the pitch by 1/2 and 2. Halves and doubles must be equally likely,
    // about 200 each; a uniform draw over 0.5 to 2 would put only some 133 of 400 below 1 and miss
    // the 150 floor.
    audio_->pitchRandomMultiplier = 2;
    int lower = 0, higher = 0;
    for (int i = 0; i < 400; ++i) {
        audio_->ExplodeAFX();
        ASSERT_GE(source.pitch, 0.5f);
        ASSERT_LE(source.pitch, 2);
        (source.pitch < 1 ? lower : higher)++;
    }
    EXPECT_GT(lower, 150);
    EXPECT_GT(higher, 150);

    audio_->ShootAFX();  // no shot clip in this scene
    EXPECT_EQ(Log::Count("Missing Audio clip"), 1);
}

}  // namespace
}  // namespace tv

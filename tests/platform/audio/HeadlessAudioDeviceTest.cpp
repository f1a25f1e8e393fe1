/*
 * Checks the silent audio device, whose playback is moved on by passing time steps to Update, so
 * positions can be compared with worked-out values without waiting. Each test gets a fresh device
 * with one voice and two clips, of 1 s and 0.5 s. The tests set up the voice, step time and read
 * back its state, covering looping, pitch, pausing, one-shots, temporary voices and loudness. The
 * last test asks the device factory for the silent device outright.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Log.h"
#include "platform/audio/HeadlessAudioDevice.h"

namespace tv {
namespace {

// The length follows from the sample count: 0.5 s gives 500 samples. The cast cuts off fractions,
// so use lengths that are whole milliseconds.
std::shared_ptr<const AudioClip> Clip(const char* name, float seconds) {
    // 1000 samples per second keeps the lengths exact.
    return std::make_shared<AudioClip>(name, 1000,
                                       std::vector<float>(static_cast<size_t>(seconds * 1000), 0.1f));
}

class HeadlessAudioDeviceTest : public ::testing::Test {
  protected:
    // Must stay above voice: members are initialised in the order they are declared, and voice is
    // created from the device.
    HeadlessAudioDevice device;
    std::shared_ptr<const AudioClip> second = Clip("second", 1.0f);
    std::shared_ptr<const AudioClip> blip = Clip("blip", 0.5f);
    VoiceHandle voice = device.CreateVoice();

    void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) device.Update(dt);
    }
};

TEST_F(HeadlessAudioDeviceTest, NonLoopingVoiceStopsAtTheEndAndLoopingOneWraps) {
    device.SetClip(voice, second);
    device.Play(voice);
    Step(0.6f);
    EXPECT_TRUE(device.IsPlaying(voice));
    EXPECT_NEAR(device.Time(voice), 0.6f, 1e-5);
    // 0.6 + 0.5 = 1.1 s is past the 1 s end, so the voice stops and its time goes back to 0
    // instead of staying at 1.
    Step(0.5f);
    EXPECT_FALSE(device.IsPlaying(voice));
    EXPECT_EQ(device.Time(voice), 0.0f);
    EXPECT_TRUE(device.IsVoice(voice));  // an ordinary voice outlives its clip

    device.SetLoop(voice, true);
    device.Play(voice);
    // Two steps of 0.6 s make 1.2 s, which wraps to 0.2.
    Step(0.6f, 2);
    EXPECT_TRUE(device.IsPlaying(voice));
    EXPECT_NEAR(device.Time(voice), 0.2f, 1e-5);
    // Ten half-second steps are five whole loops, so the time is 0.2 again; the tolerance is wider
    // because rounding adds up over the steps.
    Step(0.5f, 10);
    EXPECT_TRUE(device.IsPlaying(voice));
    EXPECT_NEAR(device.Time(voice), 0.2f, 1e-4);
}

TEST_F(HeadlessAudioDeviceTest, PitchScalesPlaybackSpeed) {
    // The expected time is pitch times dt: 2 x 0.3 = 0.6. At 2 x 0.5 = 1.0 the clip just reaches
    // its end and stops. Pitch 0 stands still but still counts as playing, and 100 is cut to 16,
    // giving 16 x 0.05 = 0.8.
    struct Case {
        float pitch, dt, time;
        bool playing;
    } cases[] = {{2.0f, 0.3f, 0.6f, true}, {2.0f, 0.5f, 0.0f, false}, {0.5f, 1.5f, 0.75f, true},
                 {0.0f, 5.0f, 0.0f, true}, {-1.0f, 0.2f, 0.0f, true}, {100.0f, 0.05f, 0.8f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        device.SetClip(voice, second);
        device.SetPitch(voice, c.pitch);  // negative and huge pitches are clamped to 0..16
        // Play rewinds, so a case does not inherit the position of the one before it.
        device.Play(voice);
        Step(c.dt);
        EXPECT_EQ(device.IsPlaying(voice), c.playing);
        EXPECT_NEAR(device.Time(voice), c.time, 1e-5);
    }
}

TEST_F(HeadlessAudioDeviceTest, PauseHoldsTimeAndResumeContinues) {
    device.SetClip(voice, second);
    device.Resume(voice);  // nothing to resume
    EXPECT_FALSE(device.IsPlaying(voice));
    device.Play(voice);
    Step(0.3f);
    device.Pause(voice);
    EXPECT_FALSE(device.IsPlaying(voice));
    EXPECT_TRUE(device.IsPaused(voice));
    // Longer than the whole clip, so time leaking through the pause could not go unnoticed.
    Step(2.0f);
    EXPECT_NEAR(device.Time(voice), 0.3f, 1e-5);
    device.Resume(voice);
    EXPECT_TRUE(device.IsPlaying(voice));
    EXPECT_FALSE(device.IsPaused(voice));
    Step(0.2f);
    EXPECT_NEAR(device.Time(voice), 0.5f, 1e-5);

    // Play restarts from the start even from a pause; Stop rewinds.
    device.Pause(voice);
    device.Play(voice);
    EXPECT_TRUE(device.IsPlaying(voice));
    EXPECT_EQ(device.Time(voice), 0.0f);
    Step(0.4f);
    device.Stop(voice);
    EXPECT_FALSE(device.IsPlaying(voice));
    EXPECT_EQ(device.Time(voice), 0.0f);
    device.Pause(voice);  // pausing a stopped voice does nothing
    EXPECT_FALSE(device.IsPaused(voice));
}

TEST_F(HeadlessAudioDeviceTest, OneShotsOverlapAndEndOnTheirOwn) {
    // The voice's own clip loops so that it is still playing at 0.6 s and later, whatever the
    // one-shots do.
    device.SetClip(voice, second);
    device.SetLoop(voice, true);
    device.Play(voice);
    device.PlayOneShot(voice, blip);
    device.PlayOneShot(voice, blip, 0.5f);
    EXPECT_EQ(device.ActiveOneShots(voice), 2);
    Step(0.3f);
    device.PlayOneShot(voice, second);
    EXPECT_EQ(device.ActiveOneShots(voice), 3);
    Step(0.3f);  // the two blips (0.5 s) are over; the long one goes on
    EXPECT_EQ(device.ActiveOneShots(voice), 1);
    EXPECT_TRUE(device.IsPlaying(voice));  // the voice's own clip was not disturbed
    EXPECT_NEAR(device.Time(voice), 0.6f, 1e-5);
    // The long one-shot began at 0.3 s and had played 0.3 s; 0.8 more makes 1.1 s, past its 1 s
    // end.
    Step(0.8f);
    EXPECT_EQ(device.ActiveOneShots(voice), 0);

    EXPECT_EQ(device.OneShotsStarted(), 3);
    EXPECT_EQ(device.Inspect(voice)->oneShotsStarted, 3);
    EXPECT_EQ(device.LastClipPlayed(), second);
    // Play is recorded here as well, which explains the first "second"; the one-shot counters
    // leave it out and stay at 3.
    EXPECT_EQ(device.PlayedNames(), (std::vector<std::string>{"second", "blip", "blip", "second"}));
    device.PlayOneShot(voice, nullptr);  // a missing clip plays nothing
    EXPECT_EQ(device.OneShotsStarted(), 3);
}

TEST_F(HeadlessAudioDeviceTest, OneShotsFollowTheVoicesPitchPauseMuteAndStop) {
    // A voice with no clip of its own still plays one-shots (the game's effect voices do).
    device.PlayOneShot(voice, blip);
    // The pitch is set after the one-shot began and still applies to it.
    device.SetPitch(voice, 2.0f);
    Step(0.2f);  // 0.4 s of the 0.5 s blip
    EXPECT_EQ(device.ActiveOneShots(voice), 1);
    device.Pause(voice);
    EXPECT_TRUE(device.IsPaused(voice));
    // At double speed this step would cover 2 s, so the blip survives only because the pause holds
    // one-shots too.
    Step(1.0f);
    EXPECT_EQ(device.ActiveOneShots(voice), 1);
    device.Resume(voice);
    // 0.1 s at double speed adds 0.2 to the 0.4 already played, past the 0.5 s end.
    Step(0.1f);
    EXPECT_EQ(device.ActiveOneShots(voice), 0);

    device.SetPitch(voice, 1.0f);
    device.SetMute(voice, true);  // muting silences but time goes on
    device.PlayOneShot(voice, blip);
    Step(0.6f);
    EXPECT_EQ(device.ActiveOneShots(voice), 0);

    device.PlayOneShot(voice, blip);
    device.PlayOneShot(voice, second);
    device.Stop(voice);
    EXPECT_EQ(device.ActiveOneShots(voice), 0);
}

TEST_F(HeadlessAudioDeviceTest, ClipAtPointPlaysFromATemporaryVoiceThatFreesItself) {
    // Counts are compared with this value because the fixture has already created a voice.
    int before = device.VoiceCount();
    VoiceHandle temp = device.PlayClipAtPoint(blip, {3.0f, 0.0f, 4.0f}, 0.7f);
    ASSERT_NE(temp, kNoVoice);
    EXPECT_EQ(device.VoiceCount(), before + 1);
    EXPECT_TRUE(device.IsPlaying(temp));
    // Inspect gives a pointer into the device's state, so it is read before the steps below free
    // the voice.
    const auto* v = device.Inspect(temp);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->settings.spatialBlend, 1.0f);
    EXPECT_EQ(v->settings.position, glm::vec3(3.0f, 0.0f, 4.0f));
    EXPECT_FLOAT_EQ(v->settings.volume, 0.7f);
    EXPECT_EQ(device.ClipsPlayedAtPoint(), 1);

    // 0.4 s is still inside the 0.5 s blip; the next 0.2 s passes its end, and the voice goes with
    // it.
    Step(0.4f);
    EXPECT_TRUE(device.IsVoice(temp));
    Step(0.2f);
    EXPECT_FALSE(device.IsVoice(temp));
    EXPECT_EQ(device.VoiceCount(), before);
    device.SetVolume(temp, 1.0f);  // a freed handle is harmless
    EXPECT_EQ(device.PlayClipAtPoint(nullptr, {}, 1.0f), kNoVoice);
    EXPECT_EQ(device.VoiceCount(), before);
}

TEST_F(HeadlessAudioDeviceTest, LoudnessFollowsVolumeMuteListenerAndDistance) {
    device.SetClip(voice, second);
    device.SetLoop(voice, true);
    device.Play(voice);
    device.SetVolume(voice, 0.8f);
    EXPECT_FLOAT_EQ(device.Loudness(voice), 0.8f);
    // Voice and listener volume multiply: 0.8 x 0.5 = 0.4.
    device.SetListenerVolume(0.5f);
    EXPECT_FLOAT_EQ(device.ListenerVolume(), 0.5f);
    EXPECT_FLOAT_EQ(device.Loudness(voice), 0.4f);
    device.SetListenerVolume(3.0f);
    EXPECT_FLOAT_EQ(device.ListenerVolume(), 1.0f);
    // NaN must not get through, as it would spoil each loudness multiplied by it; the volume still
    // reads 1.
    device.SetListenerVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(device.ListenerVolume(), 1.0f);

    device.SetMute(voice, true);
    EXPECT_EQ(device.Loudness(voice), 0.0f);
    device.SetMute(voice, false);

    // Inverse distance between min and max distance; a 2D voice ignores distance.
    device.SetVolume(voice, 1.0f);
    device.SetDistances(voice, 1.0f, 10.0f);
    device.SetListenerPosition({0.0f, 0.0f, 0.0f});
    // With full blend the gain is min / distance: 1 / 5 = 0.2. Distances are held to 1..10, so 0.5
    // gives 1 and 20 gives 0.1. The half-blend row fits a distance scaled by the blend: 0.5 x 10 =
    // 5, so 0.2, where averaging the 2D and 3D gains would give 0.55. A blend of -2 acts as 0.
    struct Case {
        float blend, distance, loudness;
    } cases[] = {{1.0f, 0.5f, 1.0f},  {1.0f, 5.0f, 0.2f},  {1.0f, 20.0f, 0.1f},
                 {0.0f, 20.0f, 1.0f}, {0.5f, 10.0f, 0.2f}, {-2.0f, 20.0f, 1.0f}};
    for (const auto& c : cases) {
        device.SetSpatialBlend(voice, c.blend);
        device.SetPosition(voice, {0.0f, 0.0f, c.distance});
        EXPECT_NEAR(device.Loudness(voice), c.loudness, 1e-5) << c.blend << " " << c.distance;
    }
    device.Stop(voice);
    EXPECT_EQ(device.Loudness(voice), 0.0f);
}

TEST_F(HeadlessAudioDeviceTest, SettingsAreKeptCleanAndClipChangesStopPlayback) {
    device.SetVolume(voice, 2.0f);
    // The maximum is raised to the minimum, so both read 5 below.
    device.SetDistances(voice, 5.0f, 2.0f);  // max below min
    device.SetDopplerLevel(voice, std::numeric_limits<float>::infinity());
    device.SetSpatialBlend(voice, 0.25f);
    device.SetVelocity(voice, {1.0f, 2.0f, 3.0f});
    // A reference into the voice's state, so it must not be used after DestroyVoice below.
    const auto& s = device.Inspect(voice)->settings;
    EXPECT_EQ(s.volume, 1.0f);
    EXPECT_EQ(s.minDistance, 5.0f);
    EXPECT_EQ(s.maxDistance, 5.0f);
    EXPECT_EQ(s.dopplerLevel, 1.0f);
    EXPECT_EQ(s.spatialBlend, 0.25f);
    EXPECT_EQ(s.velocity, glm::vec3(1.0f, 2.0f, 3.0f));

    device.Play(voice);  // no clip: nothing plays
    EXPECT_FALSE(device.IsPlaying(voice));
    device.SetClip(voice, second);
    device.Play(voice);
    Step(0.2f);
    device.SetClip(voice, second);  // the same clip again changes nothing
    EXPECT_TRUE(device.IsPlaying(voice));
    device.SetClip(voice, blip);
    EXPECT_FALSE(device.IsPlaying(voice));
    device.Play(voice);
    device.SetTime(voice, 0.3f);
    EXPECT_NEAR(device.Time(voice), 0.3f, 1e-6);
    // A time past the end lands just inside the 0.5 s clip, not on its end.
    device.SetTime(voice, 9.0f);
    EXPECT_LT(device.Time(voice), 0.5f);

    device.DestroyVoice(voice);
    EXPECT_FALSE(device.IsVoice(voice));
    EXPECT_FALSE(device.IsPlaying(voice));
    // Calls on a destroyed handle are ignored, and the counter shows that no one-shot was started.
    device.Play(voice);
    device.PlayOneShot(voice, blip);
    EXPECT_EQ(device.OneShotsStarted(), 0);
    // NaN and negative steps must be accepted without trouble even when no voice is left.
    Step(std::numeric_limits<float>::quiet_NaN());
    Step(-1.0f);
}

// Silence that was asked for is not a failure, so the warning about a missing sound device must
// not appear.
TEST(AudioDeviceFactory, HeadlessRequestGivesTheSilentDeviceWithoutWarning) {
    Log::Clear();
    auto device = OpenAudioDevice(true);
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->IsHeadless());
    EXPECT_FALSE(Log::Contains("No sound device"));
}

}  // namespace
}  // namespace tv

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Log.h"
#include "platform/audio/OpenALAudioDevice.h"

namespace tv {
namespace {

// These run against OpenAL Soft's "null" driver (ctest sets ALSOFT_DRIVERS=null): a real
// device that mixes into nothing, so no sound card is needed. Time on it is real time, so the
// tests check states right after each call rather than waiting for clips to end.
class OpenALAudioDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 0);
        Log::Clear();
        device = OpenALAudioDevice::Open();
        if (!device) GTEST_SKIP() << "OpenAL could not open a device here";
    }
    void TearDown() override {
        if (device) {
            EXPECT_EQ(device->ErrorCount(), 0);
        }
        EXPECT_FALSE(Log::Contains("OpenAL error"));
    }

    std::unique_ptr<OpenALAudioDevice> device;
    // Long enough never to end during a test.
    std::shared_ptr<const AudioClip> tone =
        std::make_shared<AudioClip>("tone", 8000, std::vector<float>(80000, 0.2f));
};

TEST_F(OpenALAudioDeviceTest, PlaysPausesResumesAndStops) {
    VoiceHandle v = device->CreateVoice();
    device->SetClip(v, tone);
    device->SetVolume(v, 0.5f);
    device->SetPitch(v, 1.5f);
    device->SetLoop(v, true);
    device->Play(v);
    EXPECT_TRUE(device->IsPlaying(v));
    EXPECT_GE(device->Time(v), 0.0f);
    device->Pause(v);
    EXPECT_FALSE(device->IsPlaying(v));
    EXPECT_TRUE(device->IsPaused(v));
    float held = device->Time(v);
    device->Update(0.016f);
    EXPECT_EQ(device->Time(v), held);
    device->SetTime(v, 4.0f);
    EXPECT_NEAR(device->Time(v), 4.0f, 0.01f);
    device->Resume(v);
    EXPECT_TRUE(device->IsPlaying(v));
    device->SetMute(v, true);
    EXPECT_TRUE(device->IsPlaying(v));
    device->Stop(v);
    EXPECT_FALSE(device->IsPlaying(v));
    EXPECT_EQ(device->Time(v), 0.0f);
    device->DestroyVoice(v);
    EXPECT_FALSE(device->IsVoice(v));
}

TEST_F(OpenALAudioDeviceTest, OneShotsOverlapThroughThePoolAndStopWithTheirVoice) {
    VoiceHandle v = device->CreateVoice();
    device->SetClip(v, tone);
    device->Play(v);
    device->PlayOneShot(v, tone);
    device->PlayOneShot(v, tone, 0.5f);
    EXPECT_EQ(device->ActiveOneShots(v), 2);
    EXPECT_TRUE(device->IsPlaying(v));
    // More one-shots than the pool holds: the oldest give way, nothing fails.
    for (int i = 0; i < OpenALAudioDevice::kOneShotSources + 5; ++i) device->PlayOneShot(v, tone);
    EXPECT_EQ(device->ActiveOneShots(v), OpenALAudioDevice::kOneShotSources);
    device->SetVolume(v, 0.3f);
    device->SetPitch(v, 0.8f);
    device->Pause(v);
    EXPECT_TRUE(device->IsPaused(v));
    device->Resume(v);
    device->Stop(v);
    EXPECT_EQ(device->ActiveOneShots(v), 0);
    device->Update(0.016f);
}

TEST_F(OpenALAudioDeviceTest, PlacesVoicesInSpaceAndPlaysAtAPoint) {
    VoiceHandle v = device->CreateVoice();
    device->SetClip(v, tone);
    device->SetDistances(v, 50.0f, 1000.0f);
    device->SetDopplerLevel(v, 0.5f);
    device->SetVelocity(v, {0.0f, 0.0f, 30.0f});
    device->SetPosition(v, {10.0f, 2.0f, -5.0f});
    for (float blend : {0.0f, 0.4f, 1.0f}) {
        device->SetSpatialBlend(v, blend);
        device->Play(v);
        device->PlayOneShot(v, tone);
        EXPECT_TRUE(device->IsPlaying(v));
    }
    device->SetListenerPosition({1.0f, 2.0f, 3.0f});
    device->SetListenerOrientation({0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
    device->SetListenerVelocity({0.0f, 0.0f, 10.0f});
    device->SetListenerVolume(0.25f);
    EXPECT_FLOAT_EQ(device->ListenerVolume(), 0.25f);

    VoiceHandle temp = device->PlayClipAtPoint(tone, {0.0f, 0.0f, 20.0f}, 0.8f);
    ASSERT_NE(temp, kNoVoice);
    EXPECT_TRUE(device->IsPlaying(temp));
    device->Update(0.016f);
    EXPECT_TRUE(device->IsVoice(temp));  // still sounding
    device->Stop(temp);
    device->Update(0.016f);
    EXPECT_FALSE(device->IsVoice(temp));  // ended, so it freed itself
}

TEST_F(OpenALAudioDeviceTest, OnlyOneDeviceAtATime) {
    EXPECT_EQ(OpenALAudioDevice::Open(), nullptr);
}

// Whatever this machine has, asking for sound never fails: either OpenAL opens quietly, or the
// game gets the silent device and exactly one warning.
TEST(AudioDeviceFactory, FallsBackToSilenceWithOneWarning) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    Log::Clear();
    auto device = OpenAudioDevice(false);
    ASSERT_TRUE(device);
    if (device->IsHeadless()) {
        EXPECT_EQ(Log::Count("No sound device: the game runs silent"), 1);
    } else {
        EXPECT_EQ(Log::Count("No sound device"), 0);
        EXPECT_TRUE(Log::Contains("Sound device"));
    }
    VoiceHandle v = device->CreateVoice();
    device->PlayOneShot(v, std::make_shared<AudioClip>("x", 8000, std::vector<float>(800, 0.1f)));
    device->Update(0.016f);
    EXPECT_EQ(Log::Count("OpenAL error"), 0);
}

}  // namespace
}  // namespace tv

/*
 * Plays SoundManager on the headless audio device, with time moved on by stepping the engine at 60
 * frames a second, so that track changes and clip ends can be checked frame by frame. Each test
 * builds its manager through Make, which finishes the setup before the object becomes active, and
 * then uses Run to let time pass. Results are read from the manager, its music source and the
 * device's own counters.
 */
#include <gtest/gtest.h>

#include "foundation/SoundManager.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/store/MemorySettingsStore.h"

namespace tv {
namespace {

// A constant signal at 1000 samples a second, so the length follows from the sample count: 0.5 s
// is 500 samples.
Clip Tone(const std::string& name, float seconds) {
    return std::make_shared<AudioClip>(name, 1000,
                                       std::vector<float>(static_cast<size_t>(seconds * 1000), 0.1f));
}

class SoundManagerTest : public ::testing::Test {
  protected:
    // A fresh store for each test, so no "MasterVolume" is left from an earlier one.
    void SetUp() override { Prefs::Use(std::make_unique<MemorySettingsStore>()); }
    Engine engine;
    // The cast is to a reference, so any other kind of device throws std::bad_cast here.
    HeadlessAudioDevice& Device() { return dynamic_cast<HeadlessAudioDevice&>(AudioSystem::Get().device()); }
    SoundManager* Make(PlayMode mode, std::vector<Clip> tracks) {
        SceneObject* o = engine.CreateObject("Sound");
        // Held inactive until the mode and the tracks are set, so that the manager does not start
        // on an empty playlist.
        o->SetActive(false);
        o->AddComponent<AudioSource>();
        auto* m = o->AddComponent<SoundManager>();
        m->playMode = mode;
        m->backgroundMusic = std::move(tracks);
        o->SetActive(true);
        return m;
    }
    void Run(double seconds) {
        // The frame count is cut to a whole number: 0.5 s is 30 frames, and less than a frame runs
        // none.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            engine.input().BeginFrame();
            engine.Step(1.0 / 60.0);
        }
    }
};

TEST_F(SoundManagerTest, OrderModePlaysTheListInTurn) {
    auto* m = Make(PlayMode::Order, {Tone("a", 0.5f), Tone("b", 0.5f), Tone("c", 0.5f)});
    std::vector<int> seen;
    // 240 frames are 4 s, enough for the five half-second tracks checked below. The list grows
    // only when the track number changes, so one entry stands for many frames.
    for (int i = 0; i < 240; ++i) {
        Run(1.0 / 60.0);
        if (seen.empty() || seen.back() != m->currentTrack()) seen.push_back(m->currentTrack());
    }
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 5), (std::vector<int>{0, 1, 2, 0, 1}));
    ASSERT_NE(m->music(), nullptr);
    EXPECT_EQ(m->music()->object().name, "Background Music");
    EXPECT_FALSE(m->music()->loop) << "only a single track loops";
}

TEST_F(SoundManagerTest, RandomModeWithTwoTracksAlternates) {
    auto* m = Make(PlayMode::Random, {Tone("a", 0.3f), Tone("b", 0.3f)});
    std::vector<int> seen;
    // 300 frames are 5 s, which leaves room for well over six tracks of 0.3 s.
    for (int i = 0; i < 300; ++i) {
        Run(1.0 / 60.0);
        if (seen.empty() || seen.back() != m->currentTrack()) seen.push_back(m->currentTrack());
    }
    ASSERT_GE(seen.size(), 6u);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]);
}

TEST_F(SoundManagerTest, MutedMusicKeepsPlayingAtVolumeZero) {
    auto* m = Make(PlayMode::Order, {Tone("a", 10.0f)});
    // Set after the manager has started, so the change has to reach a source that is already
    // playing.
    m->musicVolume = 0.0f;
    Run(0.5);
    EXPECT_TRUE(m->music()->isPlaying());
    EXPECT_EQ(m->music()->volume, 0.0f);
    EXPECT_TRUE(m->music()->loop);
}

TEST_F(SoundManagerTest, ListenerVolumeDefaultsToHalfWithoutAStoredMasterVolume) {
    Make(PlayMode::Order, {});
    EXPECT_FLOAT_EQ(Device().ListenerVolume(), 0.5f);
    Prefs::SetFloat("MasterVolume", 0.8f);
    // Reads the stored 0.8 and passes it on to the listener.
    SoundManager::instance->SetVolume();
    EXPECT_FLOAT_EQ(Device().ListenerVolume(), 0.8f);
}

TEST_F(SoundManagerTest, NamedSoundsPlayEveryMatchAndSetTheBlend) {
    auto* m = Make(PlayMode::Order, {});
    m->additionalGameSounds = {
        {"Button", Tone("click", 0.1f)}, {"Other", Tone("x", 0.1f)}, {"Button", Tone("click2", 0.1f)}};
    // The device's counter is compared with this starting value. Two sounds are named "Button", so
    // each call adds 2, and the unknown name adds none: 4 in the end.
    int before = Device().OneShotsStarted();
    m->PlaySound("Button", true);
    EXPECT_EQ(Device().OneShotsStarted() - before, 2);
    EXPECT_EQ(m->audioSource->spatialBlend, 0.0f);
    m->PlaySound("Button", false);
    EXPECT_EQ(m->audioSource->spatialBlend, 1.0f) << "stays 3D until the next 2D call";
    m->PlaySound("Nothing", true);
    EXPECT_EQ(Device().OneShotsStarted() - before, 4);
    EXPECT_EQ(m->music(), nullptr) << "an empty playlist makes no music source";
}

TEST_F(SoundManagerTest, PlayClipRemovesItsObjectWhenTheClipEnds) {
    auto* m = Make(PlayMode::Order, {});
    m->PlayClip(Tone("boom", 0.5f), {1, 2, 3}, 0.7f, 5.0f);
    // The object is there after 0.1 s; another 0.5 s makes 0.6 s, past the end of the 0.5 s clip.
    Run(0.1);
    ASSERT_NE(engine.Find("One shot audio"), nullptr);
    Run(0.5);
    EXPECT_EQ(engine.Find("One shot audio"), nullptr);
}

}  // namespace
}  // namespace tv

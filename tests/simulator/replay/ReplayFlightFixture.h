#pragma once
// Career flights on the shipped level scene, recorded as a player's are, and played back:
// here (the complete or crashed panel's REPLAY, in the same engine, handing back to the
// panel) and from the file in an engine of its own (as `tolvara --headless --replay` does).
// A flight is flown by the automatic pilot, alone or with a player's hand on top: the pointer
// wandering and tapping the camera button, the pause taken and left by its buttons, a finger
// on the screen, the wheel, a slight tremble of the device and the pilot switched off and on
// by its key.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "foundation/PlayerData.h"
#include "foundation/StoredKeys.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/analytics/Analytics.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/ui/UiLayout.h"
#include "simulator/AutoPilot.h"
#include "simulator/Game_Manager.h"
#include "simulator/flight/AeroplaneUserControl4Axis.h"
#include "simulator/flight/CrossPlatformInputManager.h"
#include "simulator/replay/ReplayControls.h"
#include "simulator/replay/ReplayStore.h"
#include "simulator/replay/ReplaySystem.h"

namespace tv::test {

struct Checked {
    std::uint32_t frames = 0;
    std::uint64_t steps = 0;
    std::uint32_t checks = 0, mismatches = 0;
    bool ended = false;
};

inline std::ostream& operator<<(std::ostream& o, const Checked& c) {
    return o << c.frames << " frames, " << c.steps << " steps, " << c.mismatches << " of " << c.checks
             << " checksums differed" << (c.ended ? "" : ", did not reach its end");
}

// What a player does on top of the automatic pilot, frame by frame: presses that go through
// the input as a player's do (the frame's pointer, keys, touches and tilt).
class Hand {
  public:
    // `tap` finds where an object is shown (false when it is not) for a tap at its middle.
    using Where = std::function<bool(const std::string& path, Vector2& at)>;
    void Apply(InputState& in, long frame, const Where& where) {
        const long f = frame;
        if (releaseAt_ == f) in.SetMouseButton(0, false);
        auto tap = [&](const char* path) {
            Vector2 at;
            if (!where(path, at)) return;
            in.mousePosition = at;
            in.SetMouseButton(0, true);
            releaseAt_ = f + 2;
        };
        if (f % 97 == 13)
            in.mousePosition = {static_cast<float>((f * 37) % 1700 + 100),
                                static_cast<float>((f * 53) % 900 + 90)};
        if (f % 300 == 150) tap("Canvas/PlayPanel/CameraButton");
        if (f == 1800) tap("Canvas/PlayPanel/PauseButton");
        if (f == 1800 + 200) tap("Canvas/PausePanel/Resume");
        if (f == 900) in.SetKey(KeyCode::F8, true);  // the pilot off for a moment, by its key
        if (f == 901) in.SetKey(KeyCode::F8, false);
        if (f == 930) in.SetKey(KeyCode::F8, true);
        if (f == 931) in.SetKey(KeyCode::F8, false);
        if (f % 700 == 350) in.mouseScroll = {0, f % 1400 == 350 ? 1.0f : -1.0f};
        if (f % 500 == 250) {  // a finger rests on the top of the screen and slides a little
            Touch t;
            t.fingerId = 1;
            t.position = {960, 1040};
            in.touches.push_back(t);
        } else if (f % 500 > 250 && f % 500 < 260 && !in.touches.empty()) {
            Touch& t = in.touches.front();
            t.deltaPosition = {2.0f, 0.0f};
            t.position += t.deltaPosition;
            t.deltaTime = 1.0f / 60.0f;
            t.phase = f % 500 == 259 ? TouchPhase::Ended : TouchPhase::Moved;
        }
        // The device trembles a little in the hands.
        float w = 0.0004f * static_cast<float>((f * 7919) % 11) - 0.002f;
        in.acceleration = {w, -0.64f + w * 0.5f, -0.77f};
    }

  private:
    long releaseAt_ = -1;
};

class ReplayFlight : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        Prefs::Use(std::make_unique<MemorySettingsStore>());
        Prefs::SetInt(Keys::FirstTime, 1);
        Prefs::SetInt(Keys::LevelComplete, 30);
        Prefs::SetInt(Keys::MobileControlType, 0);
        Prefs::SetFloat(Keys::Music, 0.5f);
        PlayerData::currency = 0;
        Analytics::Reset();
        Log::Clear();
        ResetStatics();
        AutoPilot::SetEnabled(true);
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  ("tolvara-replay-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                   std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        ReplayStore::Get().SetFolder(folder_);
        engine_ = std::make_unique<Engine>();
        ReplaySystem::Of(*engine_);
    }
    void TearDown() override {
        engine_.reset();
        AutoPilot::SetEnabled(false);
        ResetStatics();
        ReplayStore::Get().SetFolder({});
        std::filesystem::remove_all(folder_);
    }
    static void ResetStatics() {
        CrossPlatformInputManager::activeInput().Clear();
        using Flags = AeroplaneUserControl4Axis;
        Flags::up = Flags::Low = Flags::Left = Flags::Right = Flags::Controls = Flags::uppress = false;
    }

    ReplaySystem& Replays() { return ReplaySystem::Of(*engine_); }
    Game_Manager& GM() { return Deref(Game_Manager::instance()); }
    bool Shown(const std::string& path) {
        SceneObject* o = engine_->FindByPath(path);
        return o && o->activeInHierarchy();
    }
    // One frame as the window gives one: the input of the frame, then the frame.
    virtual void Frame() { engine_->Advance(kFrame); }
    bool Where(const std::string& path, Vector2& at) {
        SceneObject* o = engine_->FindByPath(path);
        if (!o || !o->activeInHierarchy()) return false;
        UiPlacement p = UiLayout::Resolve(*o);
        if (!p.valid()) return false;
        at = p.screen.center();
        return true;
    }
    virtual void Tap(const std::string& path) {
        Vector2 at;
        ASSERT_TRUE(Where(path, at)) << path << " is not shown";
        InputState& in = engine_->input();
        in.mousePosition = at;
        in.SetMouseButton(0, true);
        Frame();
        in.SetMouseButton(0, false);
        Frame();
    }

    // A player's key pressed and let go, and a quick click (down and up before the next
    // frame, as a touchpad's tap comes), both as the game's input gets them.
    struct Key {
        KeyCode code;
        const char* x;  // its name on an X server
    };
    virtual void PressKey(Key k) {
        InputState& in = engine_->input();
        in.SetKey(k.code, true);
        Frame();
        in.SetKey(k.code, false);
        Frame();
    }
    virtual void QuickClick(Vector2 at) {
        InputState& in = engine_->input();
        in.mousePosition = at;
        Frame();
        in.SetMouseButton(0, true);
        in.SetMouseButton(0, false);
        Frame();
        Frame();
    }
    void QuickClickOn(const std::string& path) {
        Vector2 at;
        ASSERT_TRUE(Where(path, at)) << path << " is not shown";
        QuickClick(at);
    }

    // The replay's controls answer the player's keys and quick clicks while the replay plays
    // (the logical frames set the live input aside; its presses must still reach them), and
    // the level's own pause and camera buttons work as the replay's.
    void ExpectTheControlsAnswer() {
        auto flight = Fly(1, 0, false);
        ASSERT_NE(flight, nullptr);
        Tap("Canvas/CompletePanel/Replay");
        ReplaySystem& r = Replays();
        while (r.state() == ReplaySystem::State::Loading) Frame();
        for (int f = 0; f < 120; ++f) Frame();
        ASSERT_EQ(r.state(), ReplaySystem::State::Playing);

        PressKey({KeyCode::Space, "space"});
        EXPECT_TRUE(r.paused()) << "Space pauses";
        PressKey({KeyCode::Space, "space"});
        EXPECT_FALSE(r.paused()) << "and plays on";
        PressKey({KeyCode::Alpha3, "3"});
        EXPECT_EQ(r.speed(), 4.0);
        QuickClickOn("ReplayBar/Bar/Slow");
        EXPECT_EQ(r.speed(), 0.25);
        QuickClickOn("ReplayBar/Bar/Normal");
        EXPECT_EQ(r.speed(), 1.0);
        QuickClickOn("ReplayBar/Bar/Play");
        EXPECT_TRUE(r.paused()) << "PAUSE";
        QuickClickOn("Canvas/PlayPanel/PauseButton");
        EXPECT_FALSE(r.paused()) << "the level's own pause button, pressed in the replay";
        EXPECT_FALSE(r.controls().orbiting());
        QuickClickOn("Canvas/PlayPanel/CameraButton");
        EXPECT_TRUE(r.controls().orbiting()) << "the level's own camera button";
        QuickClickOn("ReplayBar/Bar/Camera");
        EXPECT_FALSE(r.controls().orbiting()) << "CHASE CAMERA";
        QuickClick(Vector2{static_cast<float>(engine_->input().screenWidth) * 0.4f,
                           static_cast<float>(engine_->input().screenHeight) * 0.6f});
        EXPECT_FALSE(r.controls().orbiting()) << "a tap on the picture is no drag";

        // A quick click three quarters along the scrub bar goes there.
        SceneObject* track = engine_->FindByPath("ReplayBar/Bar/Track");
        ASSERT_NE(track, nullptr);
        UiPlacement p = UiLayout::Resolve(*track);
        ASSERT_TRUE(p.valid());
        QuickClick(Vector2{p.screen.x + p.screen.width * 0.75f, p.screen.center().y});
        for (int f = 0; f < 200 && r.seeking(); ++f) Frame();
        EXPECT_GE(r.frame(), flight->frames * 7 / 10);
        EXPECT_LT(r.frame(), flight->frames * 8 / 10);
        PressKey({KeyCode::Home, "Home"});
        for (int f = 0; f < 200 && r.seeking(); ++f) Frame();
        EXPECT_LT(r.frame(), 60u) << "Home: the start";

        PressKey({KeyCode::Escape, "Escape"});
        for (int f = 0; f < 30 && r.replaying(); ++f) Frame();
        EXPECT_FALSE(r.replaying()) << "Escape leaves";
        Frame();
        EXPECT_TRUE(Shown("Canvas/CompletePanel")) << "back to the panel";
        EXPECT_EQ(PlayerData::currency, flight->total) << "paid once";
    }

    // Flies the level until it pays out or fails; the recording of that flight.
    // `perFrame` runs before each frame of the flight (a window test's own hand).
    std::shared_ptr<const FlightRecording> Fly(int level, int plane, bool hand, double limitSeconds = 480,
                                               const std::function<void(long)>& perFrame = {}) {
        Prefs::SetInt(Keys::Level, level);
        Prefs::SetInt(Keys::Plane, plane);
        auto before = Replays().lastFlight();
        EXPECT_TRUE(engine_->LoadScene("Game_Play")) << level;
        Hand h;
        auto where = [this](const std::string& p, Vector2& at) { return Where(p, at); };
        for (long f = 0; f < static_cast<long>(limitSeconds * 60); ++f) {
            if (hand) h.Apply(engine_->input(), f, where);
            if (perFrame) perFrame(f);
            Frame();
            if (Replays().lastFlight() != before) break;
        }
        EXPECT_NE(Replays().lastFlight(), before) << "level " << level << " did not end in its time";
        // The panel comes up after the ad break.
        for (int f = 0; f < 200 && !Shown("Canvas/CompletePanel") && !Shown("Canvas/FailedPanel"); ++f)
            Frame();
        return Replays().lastFlight();
    }

    Checked Progress() {
        ReplaySystem& r = Replays();
        return {r.frame(), r.stepsPlayed(), r.checksCompared(), r.mismatches(),
                r.state() == ReplaySystem::State::Ended};
    }

    // REPLAY on the panel on screen, played to its end; then BACK, to the panel again.
    Checked PlayHere(const std::function<void(long frame)>& during = {}) {
        const bool complete = Shown("Canvas/CompletePanel");
        Tap(complete ? "Canvas/CompletePanel/Replay" : "Canvas/FailedPanel/Replay");
        EXPECT_TRUE(Replays().replaying());
        const long limit = static_cast<long>(Replays().flight() ? Replays().flight()->frames : 0) + 600;
        for (long f = 0; f < limit && Replays().state() != ReplaySystem::State::Ended; ++f) {
            if (during) during(f);
            Frame();
        }
        Checked c = Progress();
        Replays().Leave();
        for (int f = 0; f < 30 && Replays().replaying(); ++f) Frame();
        Frame();
        EXPECT_FALSE(Replays().replaying());
        EXPECT_TRUE(Shown(complete ? "Canvas/CompletePanel" : "Canvas/FailedPanel")) << "back to the panel";
        return c;
    }

    // The flight's file played in an engine of its own, as the headless check does.
    static Checked PlayFresh(const std::filesystem::path& file) {
        auto flight = ReplayStore::Get().Load(file);
        EXPECT_NE(flight, nullptr) << file;
        if (!flight) return {};
        Engine engine;
        ReplaySystem& r = ReplaySystem::Of(engine);
        r.Play(flight, ReplaySystem::Return::Nothing);
        for (long f = 0;
             f < static_cast<long>(flight->frames) + 600 && r.state() != ReplaySystem::State::Ended; ++f) {
            engine.Step(kFrame);
            engine.input().BeginFrame();
        }
        Checked c{r.frame(), r.stepsPlayed(), r.checksCompared(), r.mismatches(),
                  r.state() == ReplaySystem::State::Ended};
        r.Leave();
        return c;
    }

    static void ExpectExact(const Checked& c, const FlightRecording& flight, const std::string& what) {
        EXPECT_TRUE(c.ended) << what << ": " << c;
        EXPECT_EQ(c.frames, flight.frames) << what;
        EXPECT_EQ(c.steps, flight.steps) << what;
        EXPECT_EQ(c.checks, flight.checks.size()) << what << ": every checksum compared";
        EXPECT_GT(c.checks, 100u) << what;
        EXPECT_EQ(c.mismatches, 0u) << what << ": " << c;
    }

    std::unique_ptr<Engine> engine_;
    std::filesystem::path folder_;
};

}  // namespace tv::test

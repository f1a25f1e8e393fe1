// Recorded flights in a window (on a private Xvfb): the player's pointer and keys come
// through the X server, SDL and the window's input layer (the emulated tilt included) onto
// the tape, and REPLAY in the window plays levels 1, 4 and 12 back with every checksum
// matching; the same files checked headless match too. The replay's controls answer keys and
// quick clicks that come through the window.

#include <SDL.h>
#include <gtest/gtest.h>

#include "TestDisplay.h"
#include "XPointer.h"
#include "app/UiOverlay.h"
#include "app/WindowHost.h"
#include "platform/Window.h"
#include "simulator/replay/ReplayFlightFixture.h"

namespace tv::test {
namespace {

class ReplayWindow : public ReplayFlight {
  protected:
    void SetUp() override {
        TV_NEED_PRIVATE_DISPLAY();  // the test moves the server's pointer and presses its keys
        ReplayFlight::SetUp();
        host_ = std::make_unique<WindowHost>();
        std::string error;
        ASSERT_TRUE(host_->Open(*engine_, error)) << error;
        ConnectInterface(*engine_);
        host_->SetDrawing(false);  // frames run whole; nothing is drawn (faster)
        pointer_ = std::make_unique<testing::XPointer>();
        ASSERT_TRUE(pointer_->ok()) << pointer_->error();
    }
    void TearDown() override {
        pointer_.reset();
        host_.reset();
        ReplayFlight::TearDown();
    }
    void Frame() override { host_->Frame(kFrame); }

    void MoveTo(Vector2 at) {
        SDL_Window* w = host_->window().Native();
        pointer_->MoveTo(w, static_cast<int>(at.x), host_->window().Height() - 1 - static_cast<int>(at.y));
    }
    void Tap(const std::string& path) override {
        Vector2 at;
        ASSERT_TRUE(Where(path, at)) << path << " is not shown";
        MoveTo(at);
        Frame();
        pointer_->Button(true);
        Frame();
        pointer_->Button(false);
        Frames(3);
    }
    void PressKey(Key k) override {
        pointer_->Key(k.x, true);
        Frame();
        pointer_->Key(k.x, false);
        Frame();
    }
    // Down and up through the X server before the game reads its events again.
    void QuickClick(Vector2 at) override {
        MoveTo(at);
        Frame();
        pointer_->Button(true);
        pointer_->Button(false);
        Frame();
        Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // A player's hand through the X server: the pointer moving and tapping the camera
    // button, the pause by its key and left by its button, the tilt keys on the runway, the
    // pilot's key.
    void XHand(long f) {
        auto tapAt = [&](const char* path) {
            Vector2 at;
            if (!Where(path, at)) return;
            MoveTo(at);
            pointer_->Button(true);
            pressedAt_ = f;
        };
        if (pressedAt_ >= 0 && f == pressedAt_ + 2) {
            pointer_->Button(false);
            pressedAt_ = -1;
        }
        if (f % 131 == 7)
            MoveTo({static_cast<float>((f * 37) % 1100 + 90), static_cast<float>((f * 53) % 560 + 80)});
        if (f % 420 == 200) tapAt("Canvas/PlayPanel/CameraButton");
        if (f == 60) pointer_->Key("j", true);  // the emulated tilt, eased, while on the ground
        if (f == 75) pointer_->Key("j", false);
        if (f == 100) pointer_->Key("l", true);
        if (f == 104) pointer_->Key("l", false);
        if (f == 1500) pointer_->Key("Escape", true);
        if (f == 1502) pointer_->Key("Escape", false);
        if (f == 1750) tapAt("Canvas/PausePanel/Resume");
        if (f == 2600) pointer_->Key("F8", true);
        if (f == 2602) pointer_->Key("F8", false);
        if (f == 2640) pointer_->Key("F8", true);
        if (f == 2642) pointer_->Key("F8", false);
    }

    std::unique_ptr<WindowHost> host_;
    std::unique_ptr<testing::XPointer> pointer_;
    long pressedAt_ = -1;
};

TEST_F(ReplayWindow, LevelsOneFourAndTwelveReplayInTheWindowWithEveryChecksumMatching) {
    struct Case {
        int level, plane;
    };
    for (Case c : {Case{1, 0}, Case{4, 1}, Case{12, 4}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        pressedAt_ = -1;
        auto flight = Fly(c.level, c.plane, false, 480, [this](long f) { XHand(f); });
        ASSERT_NE(flight, nullptr);
        EXPECT_GT(flight->tape.size(), 200u) << "the window's input is on the tape";
        EXPECT_EQ(flight->screenWidth, host_->window().DrawableWidth());
        for (int f = 0; f < 240 && !Shown("Canvas/CompletePanel") && !Shown("Canvas/FailedPanel"); ++f)
            Frame();
        // A full-screen ad may not be up here (no ad manager), so the panel's REPLAY is tapped.
        ExpectExact(PlayHere(), *flight, "REPLAY in the window");
        ExpectExact(PlayFresh(ReplayStore::Get().LastPath()), *flight, "its file, headless");
    }
}

TEST_F(ReplayWindow, TheControlsAnswerThePlayersKeysAndQuickClicksThroughTheWindow) {
    ExpectTheControlsAnswer();
}

}  // namespace
}  // namespace tv::test

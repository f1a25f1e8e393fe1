// The level's panels under a player's real pointer: clicks made on the X server land in the
// window through SDL, while the level is paused (time scale 0.001) or ended, and every
// button acts on the first click.

#include <SDL.h>
#include <gtest/gtest.h>

#include "TestDisplay.h"
#include "XPointer.h"
#include "app/UiOverlay.h"
#include "app/WindowHost.h"
#include "foundation/StoredKeys.h"
#include "monetisation/AdsManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Window.h"
#include "platform/device/Notice.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiSystem.h"
#include "simulator/Game_Manager.h"

namespace tv {
namespace {

class PanelClick : public ::testing::Test {
  protected:
    void SetUp() override {
        TV_NEED_PRIVATE_DISPLAY();  // the test moves the server's pointer
        Prefs::Use(std::make_unique<MemorySettingsStore>());
        Prefs::SetInt(Keys::FirstTime, 1);
        Prefs::SetInt(Keys::LevelComplete, 3);
        Prefs::SetInt(Keys::MobileControlType, 1);
        std::string error;
        ASSERT_TRUE(host_.Open(engine_, error)) << error;
        ConnectInterface(engine_);
        pointer_ = std::make_unique<testing::XPointer>();
        ASSERT_TRUE(pointer_->ok()) << pointer_->error();
    }
    void TearDown() override { Time::setTimeScale(1.0f); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) host_.Frame(1.0 / 60.0);
    }
    void Open(int level) {
        Prefs::SetInt(Keys::Level, level);
        Prefs::SetInt(Keys::Plane, 0);
        ASSERT_TRUE(engine_.LoadScene("Game_Play"));
        Frames(2);
    }
    Game_Manager& GM() { return Deref(Game_Manager::instance()); }
    SceneObject& Obj(const std::string& path) { return Deref(engine_.FindByPath(path)); }
    bool Shown(const std::string& path) { return Obj(path).activeInHierarchy(); }
    // A left click at the middle of the object, as the X server delivers one: the pointer
    // moves there, then the button goes down and up, with `between` frames in between.
    // With `focusing` the window had lost the focus and the click is the one that brings it
    // back (a window manager gives the focus on the press).
    void Click(const std::string& path, int between, bool focusing = false) {
        UiPlacement at = UiLayout::Resolve(Obj(path));
        ASSERT_TRUE(at.valid()) << path;
        Vector2 c = at.screen.center();
        SDL_Window* w = host_.window().Native();
        pointer_->MoveTo(w, static_cast<int>(c.x), host_.window().Height() - 1 - static_cast<int>(c.y));
        Frames(1);
        if (focusing) {
            pointer_->Unfocus();
            Frames(3);
            pointer_->Focus(w);
        }
        pointer_->Button(true);
        Frames(between);
        pointer_->Button(false);
        Frames(2);
    }

    Engine engine_;
    WindowHost host_;
    std::unique_ptr<testing::XPointer> pointer_;
};

// Each button of the pause, crashed and complete panels, clicked once while the level is
// paused: by a click in one frame, across frames, and by the click that brings the focus
// back to the window (the one that used to be dropped).
TEST_F(PanelClick, EveryPanelButtonActsOnTheFirstClickWhilePaused) {
    enum class Reach { Pause, Crash, Complete };
    struct Case {
        Reach reach;
        const char* button;
        const char* acted;  // what its action shows
    };
    auto loading = [&] { return engine_.sceneLoadPending() || engine_.activeSceneName() != "Game_Play"; };
    auto acted = [&](const std::string& what) {
        if (what == "a scene loads") return loading();
        if (what == "flying again") return !Shown("Canvas/PausePanel") && Time::timeScale() == 1.0f;
        if (what == "music off") return Prefs::GetFloat(Keys::Music) == 0.0f;
        if (what == "sound off") return Prefs::GetInt(Keys::Sound) == 0;
        if (what == "tilt stored") return Prefs::GetInt(Keys::MobileControlType) == 0;
        if (what == "no video") return Notice::Current() == AdsManager::kNoVideoText;  // no ad manager here
        return false;
    };
    const Case cases[] = {
        {Reach::Pause, "PausePanel/Resume", "flying again"},
        {Reach::Pause, "PausePanel/Restart", "a scene loads"},
        {Reach::Pause, "PausePanel/Menu", "a scene loads"},
        {Reach::Pause, "PausePanel/MusicOn", "music off"},
        {Reach::Pause, "PausePanel/SoundOn", "sound off"},
        {Reach::Pause, "PausePanel/TiltSteer", "tilt stored"},
        {Reach::Crash, "FailedPanel/Restart", "a scene loads"},
        {Reach::Crash, "FailedPanel/Menu", "a scene loads"},
        {Reach::Complete, "CompletePanel/Restart", "a scene loads"},
        {Reach::Complete, "CompletePanel/Next", "a scene loads"},
        {Reach::Complete, "CompletePanel/Menu", "a scene loads"},
        {Reach::Complete, "CompletePanel/Double", "no video"},
    };
    int n = 0;
    for (const Case& c : cases) {
        int between = n % 3;  // 0: down and up read in one frame
        bool focusing = n % 2 == 1;
        ++n;
        SCOPED_TRACE(std::string(c.button) + ", " + std::to_string(between) +
                     " frames between press and release" +
                     (focusing ? ", the click focuses the window" : ""));
        Prefs::SetFloat(Keys::Music, 0.5f);
        Prefs::SetInt(Keys::Sound, 1);
        Prefs::SetInt(Keys::MobileControlType, 1);
        Notice::Clear();
        Open(2);
        host_.SetDrawing(false);
        Frames(5 * 60);  // the start cut-scene
        ASSERT_TRUE(Shown("Canvas/PlayPanel"));
        if (c.reach == Reach::Pause) {
            pointer_->Key("Escape", true);
            Frames(1);
            pointer_->Key("Escape", false);
            Frames(2 * 60);
            ASSERT_TRUE(Shown("Canvas/PausePanel"));
        } else {
            if (c.reach == Reach::Crash)
                GM().On_Failed();
            else
                GM().On_complete();
            Frames(4 * 60);
            ASSERT_TRUE(Shown(c.reach == Reach::Crash ? "Canvas/FailedPanel" : "Canvas/CompletePanel"));
            Time::setTimeScale(0.001f);  // as a full-screen ad over the panel leaves it
        }
        ASSERT_FLOAT_EQ(Time::timeScale(), 0.001f);
        host_.SetDrawing(true);
        Click(std::string("Canvas/") + c.button, between, focusing);
        EXPECT_TRUE(acted(c.acted)) << c.button << " did nothing on the first click";
        Frames(30);
        Time::setTimeScale(1.0f);
    }
}

}  // namespace
}  // namespace tv

// The window host's F12: a screenshot into the run's data folder under a name that no earlier
// shot has, so a second session never overwrites the first one's pictures.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "TestDisplay.h"
#include "app/WindowHost.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Scripting.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

class WindowHostShots : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::path(::testing::TempDir()) /
                 ("tolvara-shots-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
        return names;
    }
    fs::path folder;
};

TEST_F(WindowHostShots, ANameIsNeverOneThatIsTaken) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 23;
    t.tm_hour = 21;
    t.tm_min = 5;
    t.tm_sec = 9;
    t.tm_isdst = -1;
    auto now = std::chrono::system_clock::from_time_t(std::mktime(&t));
    fs::path first = WindowHost::FreeShotPath(folder, now);
    EXPECT_EQ(first, folder / "screenshot-20261223-210509.png");
    std::ofstream(first) << "an earlier shot";
    fs::path second = WindowHost::FreeShotPath(folder, now);
    EXPECT_EQ(second, folder / "screenshot-20261223-210509-2.png");
    std::ofstream(second) << "another";
    EXPECT_EQ(WindowHost::FreeShotPath(folder, now), folder / "screenshot-20261223-210509-3.png");
}

// Through the window's real event queue: three presses of F12 within a second or so leave
// three pictures in the folder, none written over.
TEST_F(WindowHostShots, F12SavesIntoTheShotFolder) {
    TV_NEED_DISPLAY();
    Engine engine;
    WindowHost host;
    std::string error;
    ASSERT_TRUE(host.Open(engine, error, true)) << error;
    host.shotFolder = folder;
    for (int i = 0; i < 3; ++i) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = SDLK_F12;
        e.key.keysym.scancode = SDL_SCANCODE_F12;
        SDL_PushEvent(&e);
        host.Frame(1.0 / 60.0);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        host.Frame(1.0 / 60.0);
    }
    auto names = Files();
    EXPECT_EQ(names.size(), 3u);
    for (auto& n : names) {
        EXPECT_EQ(n.rfind("screenshot-", 0), 0u) << n;
        EXPECT_GT(fs::file_size(folder / n), 1000u) << n;
    }
}

// A scripted run's "window" step: the game then lays out for the new size and its
// screenshots are that size, wider than the screen it stands on if need be (a phone's
// 2400 x 1080 on a small test display).
TEST_F(WindowHostShots, AScriptedWindowSizeIsTheScreenTheGameDrawsFor) {
    TV_NEED_DISPLAY();
    Engine engine;
    WindowHost host;
    std::string error;
    ASSERT_TRUE(host.Open(engine, error, true)) << error;
    const auto& resize = Scripting::windowSizeHook();
    ASSERT_TRUE(resize);
    for (auto [w, h] : {std::pair{2400, 1080}, std::pair{1280, 720}}) {
        ASSERT_TRUE(resize(w, h, error)) << error;
        host.Frame(1.0 / 60.0);
        EXPECT_EQ(engine.input().screenWidth, w);
        EXPECT_EQ(engine.input().screenHeight, h);
        const fs::path shot = folder / ("shot-" + std::to_string(w) + ".png");
        ASSERT_TRUE(host.ScreenshotNextFrame(shot.string(), 1.0 / 60.0, error)) << error;
        EXPECT_TRUE(fs::exists(shot));
        // The PNG header's width and height (big-endian, at bytes 16 and 20).
        std::ifstream in(shot, std::ios::binary);
        unsigned char head[24] = {};
        in.read(reinterpret_cast<char*>(head), sizeof head);
        auto at = [&](int i) {
            return (head[i] << 24) | (head[i + 1] << 16) | (head[i + 2] << 8) | head[i + 3];
        };
        EXPECT_EQ(at(16), w);
        EXPECT_EQ(at(20), h);
    }
}

// A scripted run's gamepad takes a plugged-in pad's way: SDL must report pads at all (its
// gamepad subsystem), then the desktop input turns A into Return, B into Escape, the d-pad
// into the arrow keys, the right trigger into Page Up (the throttle), and X, Y and the right
// shoulder into the mini mode's climb, bomb and gun (Space, B and F).
TEST(WindowHostPad, AScriptedPadReachesTheGameAsAPluggedInPadDoes) {
    TV_NEED_DISPLAY();
    Engine engine;
    WindowHost host;
    std::string error;
    ASSERT_TRUE(host.Open(engine, error, true)) << error;
    const auto& pad = Scripting::padHook();
    ASSERT_TRUE(pad);
    auto held = [&](KeyCode k) { return engine.input().held[static_cast<size_t>(k)]; };
    struct Case {
        const char* control;
        KeyCode key;
    };
    for (const Case& c :
         {Case{"a", KeyCode::Return}, Case{"b", KeyCode::Escape}, Case{"dpleft", KeyCode::LeftArrow},
          Case{"righttrigger", KeyCode::PageUp}, Case{"x", KeyCode::Space}, Case{"y", KeyCode::B},
          Case{"rightshoulder", KeyCode::F}}) {
        ASSERT_TRUE(pad(c.control, 1.0f, error)) << c.control << ": " << error;
        for (int i = 0; i < 2; ++i) host.Frame(1.0 / 60.0);
        EXPECT_TRUE(held(c.key)) << c.control << " pressed";
        ASSERT_TRUE(pad(c.control, 0.0f, error)) << c.control << ": " << error;
        for (int i = 0; i < 2; ++i) host.Frame(1.0 / 60.0);
        EXPECT_FALSE(held(c.key)) << c.control << " released";
    }
    EXPECT_FALSE(pad("paddle9", 1.0f, error));
    EXPECT_NE(error.find("unknown gamepad control \"paddle9\""), std::string::npos) << error;
}

}  // namespace
}  // namespace tv

// The mini mode in a real window on the real clock, as a player meets it: level 2 with the
// first plane, Space held through the window's own key events until the aircraft is at the
// ceiling, then let go, so it dives from the top of its band (the dive that once reached the
// vertical above the floor and went on down through the ground). Frames come as the machine
// gives them, with long stalls thrown in. The aircraft never goes below its floor, and the
// level ends: skimming the floor, it meets the cave's lower wall.
//
// With no display the test runs itself again on a private Xvfb (tests/with-xvfb.sh).

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/WindowHost.h"
#include "mini/GameController.h"
#include "mini/PlayerController.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/store/MemorySettingsStore.h"

namespace tv {
namespace {

void Key(SDL_Keycode key, SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
}

TEST(MiniWindowTest, ADiveFromTheCeilingNeverLeavesTheBandAndTheLevelEnds) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::string command = std::string("bash ") + TOLVARA_TEST_DIR + "/with-xvfb.sh " + self +
                              " --gtest_filter=" + info->test_suite_name() + "." + info->name();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        return;
    }
    Prefs::Use(std::make_unique<MemorySettingsStore>());
    Prefs::SetInt("LevelMiniMode", 2);
    Prefs::SetInt("UnlockLevelsMiniMode", 2);
    Prefs::SetInt("Sound", 1);
    Prefs::SetFloat("Music", 0.5f);
    Engine engine;
    WindowHost host;
    std::string error;
    ASSERT_TRUE(host.Open(engine, error, true)) << error;
    ASSERT_TRUE(engine.LoadScene("Game_Mini"));
    for (int i = 0; i < 3; ++i) host.Frame(1.0 / 60);
    GameController* gc = GameController::instance.get();
    ASSERT_NE(gc, nullptr);
    gc->StartToPlayGame();

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now(), start = last;
    bool holding = false, dived = false;
    float lowest = 1e9f, highest = -1e9f;
    int frame = 0;
    while (gc->gameState == GameController::state::gameRun &&
           Clock::now() - start < std::chrono::seconds(60)) {
        SceneObject* plane = gc->CurrentPlane.get();
        if (plane && gc->GameRun) {
            float y = plane->transform().position().y;
            if (!dived && !holding) {
                Key(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
                holding = true;
            } else if (holding && y > PlayerController::kCeiling - 5) {
                Key(SDLK_SPACE, SDL_SCANCODE_SPACE, false);
                holding = false;
                dived = true;
            }
        }
        // Now and then a long frame, as a busy machine gives.
        if (++frame % 45 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(150));
        auto now = Clock::now();
        host.Frame(std::chrono::duration<double>(now - last).count());
        last = now;
        if (SceneObject* p = gc->CurrentPlane.get()) {
            auto* pc = p->GetComponent<PlayerController>();
            if (gc->GameRun && !pc->PlayerDead) {
                lowest = std::min(lowest, p->transform().position().y);
                highest = std::max(highest, p->transform().position().y);
            }
        }
    }
    EXPECT_TRUE(dived) << "the aircraft never reached the ceiling";
    EXPECT_GE(highest, PlayerController::kCeiling - 5);
    EXPECT_GE(lowest, PlayerController::kFloor) << "below the floor, into the ground";
    EXPECT_EQ(gc->gameState, GameController::state::gameOver) << "the level went on without end";
}

}  // namespace
}  // namespace tv

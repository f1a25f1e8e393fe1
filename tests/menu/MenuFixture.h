#pragma once
// The real Menu scene in a headless engine, with a fresh store, wallet and clock.

#include <gtest/gtest.h>

#include <memory>

#include "app/ScriptRunner.h"
#include "foundation/PlayerData.h"
#include "menu/DailyRewardCheck.h"
#include "menu/MenuManager.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/device/Application.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace tv {

class MenuFixture : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        Prefs::Use(std::make_unique<MemorySettingsStore>());
        PlayerData::currency = 0;
        MenuManager::adsCount = 0;
        Application::ResetForTests();
        Log::Clear();
    }
    void TearDown() override {
        engine_.reset();
        Clock::UseSystem();
    }

    // Someone who has played before: the wallet's key exists, so the menu keeps the store
    // (a store without "Cash" is a fresh install and is erased at the first menu start).
    static void ReturningPlayer(int cash = 0) { Prefs::SetInt("Cash", cash); }

    // A new engine whose clock reads `now` (the scripted-run form "2026-12-23 20:00:00").
    Engine& NewEngine(const char* now = "2026-12-23 20:00:00") {
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        Clock::SetScripted(*Clock::ParseIso(now));
        return *engine_;
    }

    // Runs a script against the Menu scene in process, as `tolvara --script` would.
    Json RunScript(Json steps, const char* now = "2026-12-23 20:00:00") {
        Engine& e = NewEngine(now);
        ScriptRunner runner(e, Json{{"scene", "Menu"}, {"steps", std::move(steps)}}, "menu-test",
                            [&e](double dt) { ScriptRunner::StepHeadless(e, dt); });
        EXPECT_TRUE(runner.Validate()) << runner.error();
        EXPECT_TRUE(runner.Run()) << runner.error();
        return runner.Report();
    }

    // Loads the menu and lets it start.
    MenuManager& OpenMenu(const char* now = "2026-12-23 20:00:00") {
        Engine& e = NewEngine(now);
        EXPECT_TRUE(e.LoadScene("Menu"));
        Frames(2);
        return Menu();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->input().BeginFrame();
            engine_->Step(kFrame);
        }
    }
    void Wait(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }
    void PressBack() {
        engine_->input().BeginFrame();
        engine_->input().SetKey(KeyCode::Escape, true);
        engine_->Step(kFrame);
        engine_->input().BeginFrame();
        engine_->input().SetKey(KeyCode::Escape, false);
        engine_->Step(kFrame);
    }

    MenuManager& Menu() { return Deref(MenuManager::instance.get()); }
    DailyRewardCheck& Daily() { return Deref(engine_->FindObjectOfType<DailyRewardCheck>()); }
    SceneObject& Obj(const std::string& path) { return Deref(engine_->FindByPath(path)); }
    bool Shown(const std::string& path) { return Obj(path).activeInHierarchy(); }
    static bool Shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }

    std::unique_ptr<Engine> engine_;
};

}  // namespace tv

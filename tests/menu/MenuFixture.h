#pragma once
// The real Menu scene in a headless engine, with a fresh store, wallet and clock.

#include <gtest/gtest.h>

#include <memory>

#include "app/ScriptRunner.h"
#include "foundation/PlayerData.h"
#include "foundation/StoredKeys.h"
#include "menu/DailyRewardCheck.h"
#include "menu/MenuManager.h"
#include "monetisation/AdsFixture.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/device/Application.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiLayout.h"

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

// The menu as a player meets it: the ad manager that the start scene leaves behind, on the
// house network with a known build's settings. Consent is not asked unless a test says so.
class MenuWithAds : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        AdConfig::SetBuild(test::TestAdConfig());
        HouseAdNetwork::Reset();
        AdsManager::OpenAppPause = false;
        net().consent().SetStatus(ConsentStatus::NotRequired);
    }
    void TearDown() override {
        MenuFixture::TearDown();
        HouseAdNetwork::Reset();
    }

    static HouseAdNetwork& net() { return HouseAdNetwork::Get(); }
    static AdsManager& Ads() { return Deref(AdsManager::Instance()); }

    // The ad manager starts and loads its formats, then the menu opens.
    MenuManager& OpenMenuWithAds(const char* now = "2026-12-23 20:00:00") {
        Engine& e = NewEngine(now);
        Json start = {{"objects", {{{"name", "AdsManager"}, {"components", {{{"type", "AdsManager"}}}}}}}};
        EXPECT_TRUE(e.LoadSceneFromJson("Start", start));
        Wait(1.0);
        EXPECT_TRUE(e.LoadScene("Menu"));
        Frames(2);
        return Menu();
    }

    // Someone who has played before and claimed today's reward: no daily panel.
    static void SettledPlayer(int cash = 0) {
        ReturningPlayer(cash);
        Prefs::SetInt(Keys::FTime, 1);
        Prefs::SetString(Keys::PlayDate, "2026-12-23 19:00:00");
    }

    const FullScreenState* OnScreen() { return net().fullScreen(); }
    bool BannerShowing(AdFormat format) {
        for (auto& b : net().Banners())
            if (b->format() == format && b->showing()) return true;
        return false;
    }
    // A press and release of the pointer on the middle of the object at `path`.
    void Tap(const std::string& path) {
        Vector2 at = UiLayout::Resolve(Obj(path)).screen.center();
        for (bool down : {true, false}) {
            engine_->input().BeginFrame();
            engine_->input().mousePosition = at;
            engine_->input().SetMouseButton(0, down);
            engine_->Step(kFrame);
        }
    }
    void PressButton(const std::string& path) { Deref(Obj(path).GetComponent<Button>()).onClick.Invoke(); }
};

}  // namespace tv

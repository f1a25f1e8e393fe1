#pragma once
// A fresh engine, house network, analytics and settings for each test, with the ad
// settings of a known build.

#include <gtest/gtest.h>

#include "monetisation/AdsManager.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/ads/AdConfig.h"
#include "platform/ads/AppStateNotifier.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/store/MemorySettingsStore.h"

namespace tv::test {

inline AdConfig TestAdConfig() {
    AdConfig c;
    c.units[static_cast<size_t>(AdFormat::Banner)] = "tv-house/banner/game";
    c.units[static_cast<size_t>(AdFormat::Rect)] = "tv-house/rect/game";
    c.units[static_cast<size_t>(AdFormat::Interstitial)] = "tv-house/interstitial/game";
    c.units[static_cast<size_t>(AdFormat::AppOpen)] = "tv-house/appopen/game";
    c.units[static_cast<size_t>(AdFormat::Rewarded)] = "tv-house/rewarded/game";
    c.consentTestDevices = {"DEVICE-A", "DEVICE-B"};
    c.bannerKeyword = "planes";
    // Tests time their waits by these three: a close button after 3 s or 1 s, and a rewarded video
    // of 5 s.
    c.interstitialCloseAfter = 3.0f;
    c.rewardedLength = 5.0f;
    c.appOpenCloseAfter = 1.0f;
    c.promotions = {{"Promo one", "text", Color{1, 0, 0, 1}}, {"Promo two", "text", Color{0, 1, 0, 1}}};
    return c;
}

class AdsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Clear();
        Prefs::Use(std::make_unique<MemorySettingsStore>());
        // Someone who has played before (the menu has made the wallet): the app-open ad
        // is offered at the start. FirstStart() makes a fresh install of it.
        Prefs::SetInt("Cash", 0);
        AdConfig::SetBuild(TestAdConfig());
        HouseAdNetwork::Reset();
        Analytics::Reset();
        AdsManager::OpenAppPause = false;
        Clock::SetScripted(*Clock::ParseIso("2026-03-01 12:00:00"));
    }
    void TearDown() override {
        Clock::UseSystem();
        HouseAdNetwork::Reset();
    }

    HouseAdNetwork& net() { return HouseAdNetwork::Get(); }
    static void FirstStart() { Prefs::DeleteAll(); }

    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not
        // lose one: 0.1 s is 6 frames.
        long long frames = static_cast<long long>(seconds * 60.0 + 0.5);
        for (long long i = 0; i < frames; ++i) {
            engine.input().BeginFrame();
            engine.Step(1.0 / 60.0);
        }
    }

    // A scene holding only the manager, with extra fields for its component.
    AdsManager* StartManager(const Json& fields = Json::object()) {
        // The type is written last, so the extra fields cannot replace it.
        Json comp = fields;
        comp["type"] = "AdsManager";
        Json scene = {{"objects", {{{"name", "AdsManager"}, {"components", {comp}}}}}};
        EXPECT_TRUE(engine.LoadSceneFromJson("Start", scene));
        return AdsManager::Instance();
    }

    int Shows(AdFormat f) { return net().Count(f, "show"); }
    int Loads(AdFormat f) { return net().Count(f, "load"); }

    Engine engine;
};

}  // namespace tv::test

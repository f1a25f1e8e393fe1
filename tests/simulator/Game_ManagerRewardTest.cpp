// The complete panel's double payout through the ad manager's rewarded format: paid only
// when the ad was watched to its end, once a level.

#include <gtest/gtest.h>

#include "monetisation/AdsFixture.h"
#include "simulator/GamePlayFixture.h"

namespace tv::test {
namespace {

class DoublePayoutTest : public GamePlayFixture {
  protected:
    void SetUp() override {
        GamePlayFixture::SetUp();
        AdConfig::SetBuild(TestAdConfig());
        HouseAdNetwork::Reset();
        // A player who has answered: no consent form holds the ads back.
        net().consent().SetStatus(ConsentStatus::NotRequired);
        AdsManager::OpenAppPause = false;
        Clock::SetScripted(*Clock::ParseIso("2026-03-01 12:00:00"));
    }
    void TearDown() override {
        GamePlayFixture::TearDown();
        Clock::UseSystem();
        HouseAdNetwork::Reset();
    }
    HouseAdNetwork& net() { return HouseAdNetwork::Get(); }

    // Level 3 completed with 20 in checkpoints, the complete panel up.
    Game_Manager& Completed() {
        Json scene = GamePlayScene();
        scene["objects"].push_back({{"name", "AdsManager"}, {"components", {{{"type", "AdsManager"}}}}});
        Game_Manager& gm = Open(3, 0, scene);
        Wait(1.0);  // the formats load
        Game_Manager::checkPointValue = 20;
        gm.On_complete();
        Wait(2.0);
        std::string err;
        EXPECT_TRUE(net().PressClose(err)) << err;  // the interstitial before the panel
        Wait(4.0);
        EXPECT_TRUE(Shown("Canvas/Complete"));
        EXPECT_EQ(PlayerData::currency, 120);
        return gm;
    }
};

TEST_F(DoublePayoutTest, AWatchedAdPaysTheLevelAgainOnce) {
    Game_Manager& gm = Completed();
    gm.RewardedVideo();
    Wait(0.1);
    ASSERT_NE(net().fullScreen(), nullptr) << "a rewarded ad is on screen";
    std::string err;
    ASSERT_TRUE(net().PlayToEnd(err)) << err;
    Wait(0.2);
    EXPECT_EQ(PlayerData::currency, 240);
    EXPECT_EQ(Prefs::GetInt("BestTotal3"), 240) << "the doubled total is the level's record";
    EXPECT_FALSE(Obj("Canvas/Complete/Double").activeSelf()) << "the button goes once it has paid";
    gm.RewardedVideo();
    Wait(0.2);
    EXPECT_EQ(net().Count(AdFormat::Rewarded, "show"), 1) << "no second offer";
}

TEST_F(DoublePayoutTest, AnAdClosedEarlyPaysNothing) {
    Game_Manager& gm = Completed();
    gm.RewardedVideo();
    Wait(1.0);
    std::string err;
    ASSERT_TRUE(net().PressClose(err)) << err;
    Wait(6.0);
    EXPECT_EQ(PlayerData::currency, 120);
    EXPECT_TRUE(Obj("Canvas/Complete/Double").activeSelf()) << "still offered";
}

}  // namespace
}  // namespace tv::test

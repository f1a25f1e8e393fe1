// The menu with the ad manager behind it: the rewarded offers, what the back key and the
// pointer reach while an ad or the consent form is up, and the ad break before a level.

#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "foundation/StoredKeys.h"

namespace tv {
namespace {

const std::string kWatch = "Canvas/Panels/RewardedPanel/Box/WatchButton";

using RewardedOffer = MenuWithAds;
using OnTopLogs = MenuWithAds;

TEST_F(RewardedOffer, CoinsArePaidOnlyWhenTheVideoIsWatchedToTheEnd) {
    SettledPlayer(50);
    MenuManager& m = OpenMenuWithAds();
    m.ToReward(0);
    ASSERT_EQ(m.state, State_enum::Reward);

    // Watched for two seconds and closed: nothing is paid and the offer stays open.
    PressButton(kWatch);
    Frames(2);
    ASSERT_NE(OnScreen(), nullptr) << "the watch button puts the rewarded ad on screen";
    EXPECT_EQ(OnScreen()->ad->format(), AdFormat::Rewarded);
    Wait(2.0);
    std::string err;
    ASSERT_TRUE(net().PressClose(err)) << err;
    Wait(1.0);
    EXPECT_EQ(OnScreen(), nullptr);
    EXPECT_EQ(PlayerData::currency, 50);
    EXPECT_EQ(m.state, State_enum::Reward);
    EXPECT_TRUE(Shown(m.rewardedPanel));

    // A new video has come; this one is watched to its end: 200 coins and back to Main.
    PressButton(kWatch);
    Frames(2);
    ASSERT_NE(OnScreen(), nullptr);
    Wait(5.2);
    EXPECT_EQ(PlayerData::currency, 250);
    EXPECT_EQ(Prefs::GetInt(Keys::Cash), 250);
    ASSERT_TRUE(net().PressClose(err)) << err;
    Wait(0.5);
    EXPECT_EQ(m.state, State_enum::Main);
    EXPECT_EQ(m.playerCurrency->text, "250");
    EXPECT_EQ(net().Count(AdFormat::Rewarded, "earned_reward"), 1);
}

TEST_F(RewardedOffer, LevelOffersUnlockTheNextLevelOfTheirMode) {
    SettledPlayer();
    Prefs::SetInt(Keys::LevelComplete, 4);
    Prefs::SetInt(Keys::UnlockLevelsMiniMode, 2);
    MenuManager& m = OpenMenuWithAds();
    struct Case {
        State_enum panel;
        int kind;
        const char* key;
        int after;
    } cases[] = {{State_enum::LevelSimulator, 1, Keys::LevelComplete, 5},
                 {State_enum::LevelMiniMode, 3, Keys::UnlockLevelsMiniMode, 3}};
    for (auto& c : cases) {
        m.state = c.panel;
        m.UpdateUI();
        m.ToReward(c.kind);
        PressButton(kWatch);
        Frames(2);
        std::string err;
        ASSERT_TRUE(net().PlayToEnd(err)) << err;
        Wait(1.0);  // the next video loads meanwhile
        EXPECT_EQ(Prefs::GetInt(c.key), c.after) << c.key;
        EXPECT_EQ(m.state, c.panel) << "back on the panel the offer came from";
    }
    EXPECT_EQ(Prefs::GetInt(Keys::Level), 0) << "the chosen level is not changed";
}

TEST_F(RewardedOffer, NoVideoTellsThePlayerAndAsksForANewOne) {
    SettledPlayer();
    net().SetAnswer(AdFormat::Rewarded, NetworkAnswer{false, 0.5f, false});  // no fill
    MenuManager& m = OpenMenuWithAds();
    m.ToReward(0);
    int loads = net().Count(AdFormat::Rewarded, "load");
    PressButton(kWatch);
    EXPECT_EQ(OnScreen(), nullptr);
    EXPECT_EQ(m.rewardedPanelText->text, AdsManager::kNoVideoText);
    EXPECT_EQ(m.state, State_enum::Reward) << "the offer stays open";
    EXPECT_EQ(net().Count(AdFormat::Rewarded, "load"), loads + 1) << "a new video is asked for";

    // The network fills again: the next press shows the video. One that fails to open
    // says so too, a frame later.
    net().SetAnswer(AdFormat::Rewarded, NetworkAnswer{});
    PressButton(kWatch);
    Wait(1.0);
    m.ToReward(0);
    m.ToReward(0);  // closed and opened again: the question is back
    EXPECT_NE(m.rewardedPanelText->text, AdsManager::kNoVideoText);
    net().SetAnswer(AdFormat::Rewarded, NetworkAnswer{true, 0.5f, true});
    PressButton(kWatch);
    Frames(3);
    EXPECT_EQ(OnScreen(), nullptr);
    EXPECT_EQ(m.rewardedPanelText->text, AdsManager::kNoVideoText);
    EXPECT_EQ(PlayerData::currency, 0);
}

// A game started in the menu (tolvara --scene Menu) has the ad manager the start scene would
// have made: a first start is asked for consent, the coins offer plays its video and pays,
// and the banner is up once the ads layer is.
TEST_F(RewardedOffer, AGameStartedInTheMenuHasItsAdsAndAsksForConsent) {
    net().consent().SetStatus(ConsentStatus::Unknown);  // a first start
    Engine& e = NewEngine();
    ASSERT_NE(AdsManager::MakeForRun(e), nullptr);
    ASSERT_TRUE(e.LoadScene("Menu"));
    Wait(2.5);
    ASSERT_TRUE(net().consent().formOnScreen()) << "consent is asked at a first start";
    std::string err;
    ASSERT_TRUE(net().consent().Choose(true, err)) << err;
    Wait(1.0);
    EXPECT_TRUE(BannerShowing(AdFormat::Banner)) << "the menu asked for its banner before the ads were up";
    Daily().DailyReward_Cancel_Btn_Click();
    MenuManager& m = Menu();
    m.ToReward(0);
    PressButton(kWatch);
    Frames(2);
    ASSERT_TRUE(net().PlayToEnd(err)) << err;
    Wait(0.5);
    EXPECT_EQ(PlayerData::currency, 200);
    EXPECT_EQ(m.state, State_enum::Main);

    // The menu loaded again, and the start scene too: still the one manager, started once.
    ASSERT_TRUE(e.LoadScene("Menu"));
    ASSERT_TRUE(e.LoadScene("Start"));
    Wait(1.0);
    EXPECT_EQ(e.FindObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_EQ(Log::Count("init"), 1);
    EXPECT_EQ(net().Count(AdFormat::Consent, "update"), 1);
}

// ---- the privacy choice: the consent form's promise that the answer can be changed ----

using Privacy = MenuWithAds;

TEST_F(Privacy, TheSettingsReopenTheConsentFormWhereConsentIsAsked) {
    SettledPlayer();
    net().consent().SetStatus(ConsentStatus::Obtained);
    MenuManager& m = OpenMenuWithAds();
    m.state = State_enum::Setting;
    m.UpdateUI();
    ASSERT_TRUE(Shown(m.privacyRow));
    PressButton("Canvas/Panels/SettingPanel/Box/PrivacyRow/PrivacyButton");
    Frames(3);
    ASSERT_TRUE(net().consent().formOnScreen()) << "the form is back on screen";
    std::string err;
    ASSERT_TRUE(net().consent().Choose(false, err)) << err;
    Frames(3);
    EXPECT_FALSE(net().consent().formOnScreen());
    EXPECT_EQ(net().consent().choice(), "decline") << "the new answer is kept";
    EXPECT_EQ(m.state, State_enum::Setting);
    // Once more, to change it back.
    PressButton("Canvas/Panels/SettingPanel/Box/PrivacyRow/PrivacyButton");
    Frames(3);
    ASSERT_TRUE(net().consent().Choose(true, err)) << err;
    Frames(3);
    EXPECT_EQ(net().consent().choice(), "consent");
    EXPECT_FALSE(Log::Contains("Privacy options form could not be shown"));
}

TEST_F(Privacy, WhereConsentIsNotAskedThereIsNoPrivacyChoice) {
    SettledPlayer();  // the fixture's consent is not required
    MenuManager& m = OpenMenuWithAds();
    m.state = State_enum::Setting;
    m.UpdateUI();
    EXPECT_FALSE(Shown(m.privacyRow));
    m.PrivacyOptions();  // pressed anyway (a stale button): the form is not faked up
    Frames(3);
    EXPECT_FALSE(net().consent().formOnScreen());
    EXPECT_TRUE(
        Log::Contains("Privacy options form could not be shown: Privacy options are not required here."));
}

// ---- log lines are plain text ----

TEST_F(OnTopLogs, NoLogLineCarriesMarkup) {
    SettledPlayer();
    MenuManager& m = OpenMenuWithAds();
    Ads().DestroyOpenAd();
    Ads().ShowOpenAd();  // the "not ready" line
    for (State_enum s : {State_enum::Setting, State_enum::Exit, State_enum::Reward, State_enum::Main}) {
        m.state = s;
        m.UpdateUI();
        Frames(2);
    }
    EXPECT_TRUE(Log::Contains("App open ad is not ready yet."));
    for (const LogLine& line : Log::Lines()) {
        EXPECT_EQ(line.text.find("<color"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("</"), std::string::npos) << line.text;
    }
}

// ---- what lies on top takes the back key and the pointer ----

using OnTop = MenuWithAds;

TEST_F(OnTop, TheConsentFormTakesTheBackKeyAndThePointerAndComesBackWhileRequired) {
    SettledPlayer();
    net().consent().SetStatus(ConsentStatus::Required);
    MenuManager& m = OpenMenuWithAds();
    Wait(1.0);
    ASSERT_TRUE(net().consent().formOnScreen());

    Tap("Canvas/Panels/MenuPanel/SettingsButton");
    EXPECT_EQ(m.state, State_enum::Main) << "the button under the form is not reached";
    PressBack();
    EXPECT_EQ(m.state, State_enum::Main) << "the back key went to the form";
    EXPECT_FALSE(net().consent().formOnScreen()) << "the form is dismissed";
    EXPECT_EQ(net().consent().status(), ConsentStatus::Required);
    Wait(1.0);
    EXPECT_TRUE(net().consent().formOnScreen()) << "it comes back while consent is required";

    std::string err;
    ASSERT_TRUE(net().consent().Choose(true, err)) << err;
    Wait(1.5);
    PressBack();
    EXPECT_EQ(m.state, State_enum::Exit) << "answered, the back key is the menu's again";
}

TEST_F(OnTop, AFullScreenAdTakesTheBackKeyAndClosesOnlyWhenItMay) {
    SettledPlayer();
    MenuManager& m = OpenMenuWithAds();

    // The interstitial: its close button shows after 3 s; before that the key does nothing.
    m.ShowAds();
    Frames(2);
    ASSERT_NE(OnScreen(), nullptr);
    ASSERT_EQ(OnScreen()->ad->format(), AdFormat::Interstitial);
    PressBack();
    EXPECT_NE(OnScreen(), nullptr) << "no close button yet";
    EXPECT_EQ(m.state, State_enum::Main);
    Wait(3.0);
    PressBack();
    Frames(2);
    EXPECT_EQ(OnScreen(), nullptr) << "closed by the back key";
    EXPECT_EQ(m.state, State_enum::Main) << "and the menu did not see it";

    // The rewarded ad closes at once and pays nothing.
    Wait(1.0);
    m.ToReward(0);
    PressButton(kWatch);
    Frames(2);
    ASSERT_NE(OnScreen(), nullptr);
    PressBack();
    Wait(6.0);
    EXPECT_EQ(OnScreen(), nullptr);
    EXPECT_EQ(PlayerData::currency, 0);
    EXPECT_EQ(m.state, State_enum::Reward) << "the offer is still open";
}

TEST_F(OnTop, PanelsOverTheStateTakeTheBackKeyFirst) {
    // A new player: the daily reward opens a second after the menu.
    ReturningPlayer();
    MenuManager& m = OpenMenuWithAds();
    Wait(1.1);
    ASSERT_TRUE(Shown(Daily().DailyRewradPanel));
    PressBack();
    EXPECT_FALSE(Shown(Daily().DailyRewradPanel));
    EXPECT_EQ(m.state, State_enum::Main);

    m.CreatePromptPanel("NOT ENOUGH CURRENCY", "Earn more coins");
    PressBack();
    EXPECT_FALSE(Shown(m.promptPanel));
    EXPECT_EQ(m.state, State_enum::Main);
    PressBack();
    EXPECT_EQ(m.state, State_enum::Exit) << "with nothing on top the key is the menu's";
}

// ---- the ad break before a level ----

using AdBreak = MenuWithAds;

TEST_F(AdBreak, ALevelThatLoadsFirstStillGetsTheBreakAndNoMenuBanner) {
    SettledPlayer();
    MenuManager& m = OpenMenuWithAds();
    Wait(1.0);
    ASSERT_TRUE(BannerShowing(AdFormat::Banner)) << "the menu shows its banner";
    m.ToLoading();
    // The level loads in well under the 1.5 s of the break.
    for (int i = 0; i < 120 && MenuManager::instance; ++i) Frames(1);
    ASSERT_FALSE(MenuManager::instance) << "the level scene has taken over";
    Frames(2);
    EXPECT_FALSE(BannerShowing(AdFormat::Banner)) << "no menu banner over the level";
    EXPECT_FALSE(BannerShowing(AdFormat::Rect));
    ASSERT_NE(OnScreen(), nullptr) << "the interstitial of the break is shown";
    EXPECT_EQ(OnScreen()->ad->format(), AdFormat::Interstitial);
    EXPECT_EQ(net().Count(AdFormat::Interstitial, "show"), 1);
}

}  // namespace
}  // namespace tv

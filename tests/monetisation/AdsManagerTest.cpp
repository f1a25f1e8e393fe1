/*
 * Runs the ads manager against a house ad network, a scripted clock and in-memory settings, and
 * judges it by the network's event counts, the log and the manager's own state. A test usually
 * prepares the network's answers or the consent status, loads a scene with the manager, steps the
 * engine until the loads have answered, and then shows or closes ads. Preparation comes before the
 * scene because start-up loads and the consent request follow from it. The pause flag, the reward
 * table, the log and the settings are static, so the fixtures reset or restore them between tests.
 */
#include <gmock/gmock.h>

#include "AdsFixture.h"
#include "TestComponent.h"
#include "platform/ads/AppOpenAd.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"

namespace tv::test {
namespace {

// Returns the text of each line in the log, in order and without filtering, so a test can compare
// positions or the whole content.
std::vector<std::string> InfoLines() {
    std::vector<std::string> out;
    for (auto& l : Log::Lines()) out.push_back(l.text);
    return out;
}

// The formats on a device whose player has been asked already: no consent form holds them back.
class AdsManagerTest : public AdsFixture {
  protected:
    void SetUp() override {
        // The base set-up has to come first: it resets the network, and a consent status set
        // before that would be lost.
        AdsFixture::SetUp();
        net().consent().SetStatus(ConsentStatus::NotRequired);
    }
};

TEST_F(AdsManagerTest, StartUpLoadsEveryFormatThenHidesBothBanners) {
    AdsManager* ads = StartManager();
    ASSERT_NE(ads, nullptr);
    Run(1.0);
    auto lines = InfoLines();
    // Gives the index of the first matching line, or the number of lines when there is none. That
    // is why each entry is first checked against the size: a missing line would otherwise count as
    // coming after all the others.
    auto at = [&](const std::string& t) { return std::find(lines.begin(), lines.end(), t) - lines.begin(); };
    std::vector<std::string> order = {"init",
                                      "Loading banner ad.",
                                      "Loading Rect banner ad.",
                                      "Loading interstitial ad.",
                                      "Loading app open ad.",
                                      "hiding banner view.",
                                      "Hiding Rect banner view."};
    for (size_t k = 0; k < order.size(); ++k) {
        ASSERT_LT(at(order[k]), static_cast<long>(lines.size())) << order[k];
        if (k) {
            EXPECT_LT(at(order[k - 1]), at(order[k])) << order[k];
        }
    }
    ASSERT_TRUE(ads->bannerView && ads->rectanglebanner);
    EXPECT_FALSE(ads->bannerView->visible());
    EXPECT_FALSE(ads->rectanglebanner->visible());
    EXPECT_EQ(ads->bannerView->size(), AdSize::Banner());
    EXPECT_EQ(ads->rectanglebanner->size(), AdSize::MediumRectangle());
    EXPECT_EQ(ads->rectanglebanner->position(), AdPosition::BottomLeft);
    EXPECT_TRUE(ads->interstitial && ads->interstitial->CanShowAd());
    EXPECT_TRUE(ads->IsAdAvailable());
    EXPECT_TRUE(Log::Contains("Interstitial ad loaded with response : house-interstitial-"));
    EXPECT_TRUE(Log::Contains("App open ad loaded with response : house-appopen-"));
    // The identifiers and the keyword are the build's; the app-open ad is asked for in landscape.
    bool keyword = false, landscape = false;
    // Both flags start false and take the result of the last load of their format, so a load that
    // never happened fails the test just as one with the wrong details does.
    for (auto& e : net().events()) {
        if (e.format == "banner" && e.event == "load")
            keyword = e.detail == "tv-house/banner/game keywords=planes";
        if (e.format == "appopen" && e.event == "load")
            landscape = e.detail == "tv-house/appopen/game landscape";
    }
    EXPECT_TRUE(keyword);
    EXPECT_TRUE(landscape);
    EXPECT_TRUE(net().raisesEventsOnMainThread());
}

TEST_F(AdsManagerTest, BannerPositionFollowsTheFlagsInOrder) {
    // With no flag set the banner goes to the top centre. When several are set, topcenter wins
    // over topleft, and topleft wins over topright.
    struct Case {
        Json flags;
        AdPosition want;
    } cases[] = {
        {Json::object(), AdPosition::Top},
        {{{"topleft", true}}, AdPosition::TopLeft},
        {{{"topright", true}}, AdPosition::TopRight},
        {{{"topcenter", true}, {"topleft", true}}, AdPosition::Top},
        {{{"topleft", true}, {"topright", true}}, AdPosition::TopLeft},
    };
    for (auto& c : cases) {
        HouseAdNetwork::Reset();
        AdsManager* ads = StartManager(c.flags);
        Run(0.2);
        ASSERT_TRUE(ads->bannerView) << c.flags.dump();
        EXPECT_EQ(ads->bannerView->position(), c.want) << c.flags.dump();
        // The manager outlives scene loads and a later copy removes itself, so without this the
        // next case would get the old manager with the old flags. The short run afterwards lets
        // the removal take effect.
        Destroy(&ads->object());
        Run(0.1);
    }
}

TEST_F(AdsManagerTest, TestModeLoadsThePublishedTestUnits) {
    // The scene gives a banner unit of its own to show that test mode replaces even a unit that
    // was set explicitly.
    AdsManager* ads = StartManager({{"istest", true}, {"BannerId", "tv-house/banner/scene"}});
    Run(1.0);
    EXPECT_EQ(ads->BannerId, HouseAdNetwork::TestUnit(AdFormat::Banner));
    EXPECT_EQ(ads->OpenID, HouseAdNetwork::TestUnit(AdFormat::AppOpen));
    EXPECT_EQ(ads->bannerView->unitId(), HouseAdNetwork::TestUnit(AdFormat::Banner));
    EXPECT_EQ(ads->interstitial->unitId(), HouseAdNetwork::TestUnit(AdFormat::Interstitial));
    EXPECT_TRUE(ads->istest);
}

TEST_F(AdsManagerTest, OneManagerSurvivesAndALaterCopyRemovesItself) {
    EXPECT_EQ(AdsManager::Instance(), nullptr) << "nothing to find yet";
    AdsManager* first = StartManager();
    Run(0.1);
    // The second scene brings its own manager, as happens when a scene holding one is entered
    // again. The first must stay the instance, and the copy must go before it initialises
    // anything.
    Json other = {{"objects", {{{"name", "AdsManager"}, {"components", {{{"type", "AdsManager"}}}}}}}};
    ASSERT_TRUE(engine.LoadSceneFromJson("Menu", other));
    Run(0.1);
    EXPECT_EQ(engine.FindObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_EQ(AdsManager::Instance(), first);
    EXPECT_EQ(Log::Count("init"), 1) << "the copy never starts the ads layer";
}

TEST_F(AdsManagerTest, InterstitialNotReadyLogsAndRequestsOne) {
    // The first value says whether a request is filled and the last whether the show fails. Here
    // nothing is filled, so the manager never holds an interstitial.
    net().SetAnswer(AdFormat::Interstitial, {false, 0.5f, false});
    AdsManager* ads = StartManager();
    Run(1.0);
    EXPECT_TRUE(Log::Contains("Interstitial ad failed to load an ad with error : No fill."));
    // The failed load at start-up is already counted, so the new request is measured as a
    // difference. It is made within the show call itself, with no frame stepped in between.
    int before = Loads(AdFormat::Interstitial);
    ads->ShowInterstitail();
    EXPECT_TRUE(Log::Contains("Interstitial ad is not ready yet."));
    EXPECT_EQ(Loads(AdFormat::Interstitial), before + 1);
    // The flag must stay down when nothing opened. Left up, it would swallow the app-open ad of
    // the next real return to the game.
    EXPECT_FALSE(AdsManager::OpenAppPause);
    EXPECT_EQ(Shows(AdFormat::Interstitial), 0);
}

TEST_F(AdsManagerTest, ClosedInterstitialBringsNoAppOpenAdButTheNextResumeDoes) {
    AdsManager* ads = StartManager();
    Run(1.0);
    ads->ShowInterstitail();
    // The flag goes up with the show call, before the ad has opened. Closing the ad looks like a
    // return to the foreground, and the flag makes that one return pass without an app-open ad.
    EXPECT_TRUE(AdsManager::OpenAppPause);
    Run(0.1);
    EXPECT_TRUE(Log::Contains("Interstitial ad full screen content opened."));
    EXPECT_EQ(AppStateNotifier::Get().state(), AppState::Background);
    std::string err;
    ASSERT_TRUE(net().PressClose(err)) << err;
    EXPECT_NE(net().fullScreen(), nullptr) << "the close button is still counting down";
    // The press was accepted early and is carried out when the 3 s countdown ends. With the 0.1 s
    // already run, this reaches 3.1 s.
    Run(3.0);
    EXPECT_EQ(net().fullScreen(), nullptr);
    EXPECT_TRUE(Log::Contains("Interstitial ad full screen content closed."));
    EXPECT_EQ(AppStateNotifier::Get().state(), AppState::Foreground);
    EXPECT_EQ(Shows(AdFormat::AppOpen), 0);
    EXPECT_FALSE(AdsManager::OpenAppPause) << "the resume cleared it";
    Run(1.0);
    EXPECT_TRUE(ads->interstitial && ads->interstitial->CanShowAd())
        << "a fresh one is requested after closing";

    // Losing and regaining the window's focus counts as leaving and coming back. The flag was used
    // up by the interstitial's close, so this time the app-open ad is shown.
    AppStateNotifier::Get().SetWindowFocused(false);
    AppStateNotifier::Get().SetWindowFocused(true);
    Run(0.1);
    EXPECT_EQ(Shows(AdFormat::AppOpen), 1);
    EXPECT_TRUE(ads->isShowingAd);
}

TEST_F(AdsManagerTest, AppOpenAdOlderThanFourHoursIsNeverShownNorReplaced) {
    AdsManager* ads = StartManager();
    Run(1.0);
    ASSERT_TRUE(ads->IsAdAvailable());
    // The clock stood at 12:00:00 when the test began, so this is one second more than four hours
    // later. Both the direct offer and the return from a minimised window must then refuse the ad.
    Clock::SetScripted(*Clock::ParseIso("2026-03-01 16:00:01"));
    ads->ShowAdIfAvailable();
    AppStateNotifier::Get().SetWindowMinimised(true);
    AppStateNotifier::Get().SetWindowMinimised(false);
    Run(1.0);
    EXPECT_EQ(Shows(AdFormat::AppOpen), 0);
    EXPECT_FALSE(ads->IsAdAvailable());
    EXPECT_EQ(Loads(AdFormat::AppOpen), 1);
    ads->ShowOpenAd();  // the direct show does not look at the expiry
    EXPECT_TRUE(Log::Contains("Showing app open ad."));
}

TEST_F(AdsManagerTest, AppOpenAdClosedIsForgottenAndReloaded) {
    AdsManager* ads = StartManager();
    Run(1.0);
    ads->ShowAdIfAvailable();
    Run(0.1);
    EXPECT_TRUE(ads->isShowingAd);
    ads->ShowAdIfAvailable();  // one on screen is enough
    EXPECT_EQ(Shows(AdFormat::AppOpen), 1);
    std::string err;
    // The app-open ad can be closed after 1 s. This run brings it to 1.1 s, so the press below
    // takes effect without a countdown still to wait for.
    Run(1.0);
    ASSERT_TRUE(net().PressClose(err));
    Run(0.1);
    EXPECT_FALSE(ads->isShowingAd);
    EXPECT_TRUE(Log::Contains("App open ad full screen content closed."));
    // One load from start-up and one made by the close.
    EXPECT_EQ(Loads(AdFormat::AppOpen), 2);
    EXPECT_EQ(Shows(AdFormat::AppOpen), 1) << "its own close is a resume, with no ad ready yet";
}

TEST_F(AdsManagerTest, NoFullScreenAdOpensOverAnother) {
    AdsManager* ads = StartManager();
    Run(1.0);
    ads->ShowInterstitail();
    Run(0.1);
    ASSERT_NE(net().fullScreen(), nullptr);
    // Cleared once the interstitial is up, so the checks below see only what the two later
    // attempts write.
    Log::Clear();
    ads->ShowOpenAd();
    ads->ShowRewardBasedVideo(0, nullptr);
    Run(0.1);
    // The manager holds the ads back before the network is asked to show them; an attempt that
    // reached the network and was refused there would leave this line.
    EXPECT_FALSE(Log::Contains("failed to open full screen content"));
    EXPECT_TRUE(Log::Contains("App open ad held back: another full-screen ad is on screen."));
    EXPECT_TRUE(Log::Contains("Rewarded ad held back: another full-screen ad is on screen."));
    EXPECT_EQ(Shows(AdFormat::AppOpen), 0);
    EXPECT_EQ(Shows(AdFormat::Rewarded), 0);
}

TEST_F(AdsManagerTest, InterstitialThatFailedToOpenIsReloadedOnTheNextShow) {
    AdsManager* ads = StartManager();
    Run(1.0);
    // Requests are filled but the show fails, so the manager has an ad to offer and loses it at
    // the moment of opening.
    net().SetAnswer(AdFormat::Interstitial, {true, 0.5f, true});
    ads->ShowInterstitail();
    Run(0.1);
    EXPECT_TRUE(Log::Contains("Interstitial ad failed to open full screen content with error : "));
    EXPECT_EQ(net().fullScreen(), nullptr);
    int loads = Loads(AdFormat::Interstitial);
    EXPECT_EQ(loads, 1) << "a failed show is not reloaded by itself";
    Log::Clear();
    // The failed ad no longer counts as ready, so this call requests a new one instead of trying
    // the old one again.
    ads->ShowInterstitail();
    EXPECT_TRUE(Log::Contains("Interstitial ad is not ready yet."));
    EXPECT_FALSE(Log::Contains("Showing interstitial ad."));
    EXPECT_EQ(Loads(AdFormat::Interstitial), loads + 1);
}

TEST_F(AdsManagerTest, HideAllAdsLeavesTheRectangleBanner) {
    AdsManager* ads = StartManager();
    Run(1.0);
    ads->showBanner();
    ads->ShowRectBanner();
    Run(0.1);
    EXPECT_TRUE(ads->bannerView->showing());
    ads->hideallads();
    EXPECT_FALSE(ads->bannerView->visible());
    EXPECT_TRUE(ads->rectanglebanner->showing());
    EXPECT_TRUE(Log::Contains("RectBanner view recorded an impression."));
    // The rectangle has to be hidden by its own call, so code that wants a screen free of banners
    // needs both this and hideallads().
    ads->HideRectBanner();
    EXPECT_FALSE(ads->rectanglebanner->visible());
}

TEST_F(AdsManagerTest, BannerOperationsWithoutBannersOnlyLogTheRectangleLines) {
    net().SetAnswer(AdFormat::Banner, {false, 0.5f, false});
    AdsManager* ads = StartManager();
    // No frame has been stepped since the scene was loaded, and both banners are destroyed here,
    // so the four calls below find neither of them.
    ads->DestroyOrvikBanner();
    ads->DestroyOrvikRectBanner();
    Log::Clear();
    ads->showBanner();
    ads->hideBanner();
    ads->ShowRectBanner();
    ads->HideRectBanner();
    // The whole log is compared, so this also proves silence: the plain banner's calls write
    // nothing without a banner, while the rectangle's write their line regardless.
    EXPECT_EQ(InfoLines(),
              (std::vector<std::string>{"Showing Rect banner view.", "Hiding Rect banner view."}));
}

TEST_F(AdsManagerTest, LoadFailuresAreLoggedAndNotRetried) {
    for (auto f : {AdFormat::Banner, AdFormat::Rect, AdFormat::AppOpen})
        net().SetAnswer(f, {false, 0.5f, false});
    StartManager();
    // Long enough after the failures for a retry to show up in the load counts.
    Run(3.0);
    // Two, because the plain and the rectangle banner report a failed load with the same words.
    EXPECT_EQ(Log::Count("Banner view failed to load an ad with error : No fill."), 2);
    EXPECT_TRUE(Log::Contains("App open ad failed to load an ad with error : No fill."));
    EXPECT_EQ(Loads(AdFormat::Banner), 1);
    EXPECT_EQ(Loads(AdFormat::AppOpen), 1);
}

// Stand-ins for the controllers that the reward goes to.
struct RewardProbe : Behaviour {
    // One list shared by both probe types, so calls to different objects are recorded in order. It
    // outlives a test and must be cleared before each check. Entries carry the object's name, not
    // its type: the scene's objects give "Menu.A" or "Level.A".
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> c;
        return c;
    }
    void A() { Calls().push_back(object().name + ".A"); }
    void B() { Calls().push_back(object().name + ".B"); }
    void C() { Calls().push_back(object().name + ".C"); }
    // The reward table names its methods as text, so each one is registered here under the name
    // the table uses.
    void Describe(Describer& d) override {
        d.Method("A", &RewardProbe::A);
        d.Method("B", &RewardProbe::B);
        d.Method("C", &RewardProbe::C);
    }
};
// The two types behave alike and differ only in name, which lets a test tell whether a reward went
// to the right type when both have a method A.
struct RewardProbeMenu : RewardProbe {};
struct RewardProbeLevel : RewardProbe {};
TV_TEST_COMPONENT(RewardProbeMenu);
TV_TEST_COMPONENT(RewardProbeLevel);

class RewardTest : public AdsFixture {
  protected:
    void SetUp() override {
        AdsFixture::SetUp();
        // Asked before: no consent form holds the ads back.
        net().consent().SetStatus(ConsentStatus::NotRequired);
        // The table is static, so the game's own entries are kept here and put back in TearDown;
        // otherwise the probes would stay in place for later tests.
        saved = AdsManager::rewardTargets;
        AdsManager::rewardTargets = {{0, "RewardProbeMenu", "A"},
                                     {1, "RewardProbeMenu", "B"},
                                     {2, "RewardProbeLevel", "A"},
                                     {3, "RewardProbeMenu", "C"}};
        RewardProbe::Calls().clear();
    }
    void TearDown() override {
        AdsManager::rewardTargets = saved;
        AdsFixture::TearDown();
    }
    // Holds the manager and one object of each probe type, then runs for a second so that the ads
    // have arrived before a test shows one.
    AdsManager* Scene() {
        Json scene = {{"objects",
                       {{{"name", "AdsManager"}, {"components", {{{"type", "AdsManager"}}}}},
                        {{"name", "Menu"}, {"components", {{{"type", "RewardProbeMenu"}}}}},
                        {{"name", "Level"}, {"components", {{{"type", "RewardProbeLevel"}}}}}}}};
        EXPECT_TRUE(engine.LoadSceneFromJson("Start", scene));
        Run(1.0);
        return AdsManager::Instance();
    }
    std::vector<AdsManager::RewardTarget> saved;
};

TEST_F(RewardTest, TheGameHandsEachKindToItsController) {
    // Compares the entries kept by SetUp, since the live table holds the probes by now.
    // Controllers and methods are matched by text, so renaming one without changing the table
    // would leave its reward with nowhere to go.
    struct Want {
        int kind;
        const char* type;
        const char* method;
    } want[] = {{0, "MenuManager", "CoinsRewardGiven"},
                {1, "MenuManager", "LevelUnlockedSimulator"},
                {2, "Game_Manager", "CoinsRewardGiven"},
                {3, "MenuManager", "LevelUnlockedMiniMode"}};
    // Stops the test here if the size is wrong, because the loop below indexes four entries.
    ASSERT_EQ(saved.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(saved[k].kind, want[k].kind);
        EXPECT_EQ(saved[k].type, want[k].type);
        EXPECT_EQ(saved[k].method, want[k].method);
    }
}

TEST_F(RewardTest, EarnedRewardDispatchesByCountAndIgnoresOtherKinds) {
    AdsManager* ads = Scene();
    struct Case {
        int count;
        std::vector<std::string> calls;
    } cases[] = {{0, {"Menu.A"}}, {1, {"Menu.B"}}, {2, {"Level.A"}}, {3, {"Menu.C"}}, {7, {}}, {-1, {}}};
    for (auto& c : cases) {
        RewardProbe::Calls().clear();
        ads->count = c.count;
        // The same reward is passed for each case, so only the count chooses the target. Kinds
        // without an entry, such as 7 and -1, call nothing.
        ads->HandleUserEarnedReward(Reward{"coins", 1});
        EXPECT_EQ(RewardProbe::Calls(), c.calls) << "count " << c.count;
        EXPECT_EQ(ads->count, c.count) << "the kind is not reset";
    }
}

TEST_F(RewardTest, RewardedAdPaysWhenWatchedToTheEndAndNothingWhenClosedEarly) {
    AdsManager* ads = Scene();
    ads->ShowRewardBasedVideo(2);
    Run(0.1);
    EXPECT_EQ(ads->count, 2);
    ASSERT_NE(net().fullScreen(), nullptr);
    std::string err;
    // Takes the ad to its end without stepping through its 5 s. The kind given to the show call,
    // 2, picks the Level object's method A.
    ASSERT_TRUE(net().PlayToEnd(err)) << err;
    Run(0.1);
    EXPECT_EQ(RewardProbe::Calls(), (std::vector<std::string>{"Level.A"}));
    EXPECT_FALSE(AdsManager::OpenAppPause) << "the return from the ad cleared it";
    EXPECT_EQ(Shows(AdFormat::AppOpen), 0) << "no app-open ad right after the rewarded one";

    Run(1.0);  // the next rewarded ad arrives
    RewardProbe::Calls().clear();
    ads->ShowRewardBasedVideo(0);
    Run(2.0);
    ASSERT_TRUE(net().PressClose(err)) << err;
    // Runs past the point where the closed ad would have ended, to show that it does not pay late
    // either.
    Run(5.0);
    EXPECT_TRUE(RewardProbe::Calls().empty()) << "closed before its end";
    // The single reward is the one from the first ad.
    EXPECT_EQ(net().Count(AdFormat::Rewarded, "earned_reward"), 1);

    Run(1.0);
    ads->ShowRewardBasedVideo(3);
    Run(5.1);  // really watched: the countdown pays by itself
    EXPECT_EQ(RewardProbe::Calls(), (std::vector<std::string>{"Menu.C"}));
}

TEST_F(RewardTest, RewardWithNoControllerToGoToIsLogged) {
    // This scene has the manager but no probes, so kind 1 finds its entry in the table and then no
    // object of that type.
    AdsManager* ads = StartManager();
    Run(1.0);
    ads->count = 1;
    ads->HandleUserEarnedReward(Reward{});
    EXPECT_TRUE(Log::Contains("The reward of offer kind 1 has no RewardProbeMenu to go to."));
}

// ---- consent ----

using ConsentFlowTest = AdsFixture;

TEST_F(ConsentFlowTest, RequiredConsentShowsTheFormAndTheAnswerIsKept) {
    auto file =
        std::filesystem::temp_directory_path() / ("tolvara-consent-" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(file);
    net().consent().UseFile(file);
    StartManager();
    Run(0.4);
    // At 0.4 s the request must not have gone out yet; the next wait takes the time to 1.9 s,
    // enough for the update, the form's load and its opening.
    EXPECT_EQ(net().Count(AdFormat::Consent, "update"), 0) << "the request waits half a second";
    Run(1.5);
    EXPECT_EQ(net().Count(AdFormat::Consent, "update"), 1);
    EXPECT_EQ(net().consent().status(), ConsentStatus::Required);
    ASSERT_TRUE(net().consent().formOnScreen());
    for (auto& e : net().events())
        if (e.event == "update") {
            // The two devices are those listed in the test build's settings.
            EXPECT_EQ(e.detail, "geography=EEA test_devices=2 under_age=false");
        }

    std::string err;
    // Declining is an answer too: the status becomes Obtained just as it does for a yes, so the
    // form does not return.
    ASSERT_TRUE(net().consent().Choose(false, err));
    Run(2.0);
    EXPECT_EQ(net().consent().status(), ConsentStatus::Obtained);
    EXPECT_EQ(net().consent().choice(), "decline");
    EXPECT_FALSE(net().consent().formOnScreen()) << "loaded again, but no longer required";
    EXPECT_EQ(net().Count(AdFormat::Consent, "form_opened"), 1);

    // A second service reading the same file stands in for the next start of the game: it must
    // know the answer without asking.
    HouseConsentService again;
    again.UseFile(file);
    EXPECT_EQ(again.status(), ConsentStatus::Obtained);
    EXPECT_EQ(again.choice(), "decline");
    std::filesystem::remove(file);
}

TEST_F(ConsentFlowTest, DismissedWhileStillRequiredTheFormComesBack) {
    StartManager();
    Run(2.0);
    ASSERT_TRUE(net().consent().formOnScreen());
    std::string err;
    // Closing the form without choosing leaves the status at Required, so the flow loads and opens
    // it once more.
    ASSERT_TRUE(net().consent().Dismiss(err));
    Run(1.0);
    EXPECT_TRUE(net().consent().formOnScreen());
    EXPECT_EQ(net().Count(AdFormat::Consent, "form_opened"), 2);
}

TEST_F(ConsentFlowTest, FailuresAreLoggedWithTheServiceText) {
    // The form is available but cannot be shown. The flow logs the error and does not try again,
    // hence a single form_show.
    net().SetAnswer(AdFormat::Consent, {true, 0.5f, true});
    StartManager();
    Run(3.0);
    EXPECT_TRUE(Log::Contains("The consent form could not be presented."));
    EXPECT_EQ(net().Count(AdFormat::Consent, "form_show"), 1) << "the flow stops at an error";

    AdsManager* ads = AdsManager::Instance();
    // Calls the handler directly, because the network's answer above makes the form fail and not
    // the update.
    ads->OnConsentInfoUpdated(FormError{5, "Consent update went wrong."});
    EXPECT_TRUE(Log::Contains("Consent update went wrong."));
}

TEST_F(ConsentFlowTest, NotRequiredOrNoFormMeansNoForm) {
    net().consent().SetStatus(ConsentStatus::NotRequired);
    StartManager();
    Run(3.0);
    EXPECT_EQ(net().Count(AdFormat::Consent, "form_load"), 0);
    HouseAdNetwork::Reset();
    net().SetAnswer(AdFormat::Consent, {false, 0.5f, false});
    Run(0.1);
    // The manager from the first half is still running and its start-up is over, so the consent
    // flow is started by hand against the reset network.
    AdsManager::Instance()->StartCoroutine(AdsManager::Instance()->CallConsentfoam());
    Run(2.0);
    EXPECT_EQ(net().consent().status(), ConsentStatus::Required);
    EXPECT_EQ(net().Count(AdFormat::Consent, "form_load"), 0) << "no form is available";
}

// A returning player still to answer: the form has been up since the splash's first seconds
// when the splash offers its app-open ad.
TEST_F(ConsentFlowTest, NoFullScreenAdOpensOverTheFormAndTheSplashOfferWaitsForTheAnswer) {
    AdsManager* ads = StartManager();
    Run(2.0);
    ASSERT_TRUE(net().consent().formOnScreen());
    ASSERT_TRUE(ads->IsAdAvailable());
    // The three offers are treated differently while the form is up. The app-open offer is
    // remembered and made after the answer, the interstitial is dropped, and the rewarded one
    // reports back through its callback so the caller is not left waiting.
    ads->ShowAdIfAvailable();
    ads->ShowInterstitail();
    bool told = false;
    ads->ShowRewardBasedVideo(0, [&told] { told = true; });
    Run(0.5);
    EXPECT_EQ(net().fullScreen(), nullptr);
    EXPECT_EQ(Shows(AdFormat::AppOpen) + Shows(AdFormat::Interstitial) + Shows(AdFormat::Rewarded), 0);
    EXPECT_TRUE(told) << "the rewarded offer hears that no video can be shown now";

    std::string err;
    ASSERT_TRUE(net().consent().Choose(true, err)) << err;
    Run(0.5);
    ASSERT_NE(net().fullScreen(), nullptr) << "answered: the splash's offer is made";
    EXPECT_EQ(net().fullScreen()->ad->format(), AdFormat::AppOpen);
    // Still none after the answer: the interstitial was not queued behind the app-open ad.
    EXPECT_EQ(Shows(AdFormat::Interstitial), 0);
}

TEST_F(ConsentFlowTest, TheSplashOfferIsDroppedWhenTheFormIsClosedWithoutAnAnswer) {
    AdsManager* ads = StartManager();
    Run(2.0);
    ASSERT_TRUE(net().consent().formOnScreen());
    ads->ShowAdIfAvailable();
    std::string err;
    // Dismissing the form also throws away the remembered offer. The form then returns and gets
    // its answer, but that must not bring the old offer back.
    ASSERT_TRUE(net().consent().Dismiss(err)) << err;
    Run(1.0);
    ASSERT_TRUE(net().consent().formOnScreen()) << "still required: the form is back";
    ASSERT_TRUE(net().consent().Choose(false, err)) << err;
    Run(1.0);
    EXPECT_EQ(net().fullScreen(), nullptr) << "the player reached the game meanwhile";
    EXPECT_EQ(Shows(AdFormat::AppOpen), 0);
    ads->ShowAdIfAvailable();
    Run(0.1);
    EXPECT_EQ(Shows(AdFormat::AppOpen), 1) << "with the form answered, offers are made as before";
}

// The very first start (no wallet stored yet) brings no "welcome back" ad: not at the splash,
// not once the consent form is answered; the first return to the game does.
class FirstStartTest : public AdsFixture {
  protected:
    // Plays a first start up to the splash's offer, with the consent form (true) or without it
    // (false). Both ways must end with no ad at the splash and one on the first return.
    void Check(bool form) {
        // The settings are emptied before the manager starts, because it takes the missing "Cash"
        // entry then as the sign of a first start. Storing the entry afterwards no longer changes
        // that.
        FirstStart();
        if (!form) net().consent().SetStatus(ConsentStatus::NotRequired);
        AdsManager* ads = StartManager();
        Prefs::SetInt("Cash", 0);  // the menu makes the wallet meanwhile: still the same first start
        Run(2.0);
        ASSERT_TRUE(ads->IsAdAvailable());
        EXPECT_EQ(net().consent().formOnScreen(), form);
        ads->ShowAdIfAvailable();  // the splash's offer
        std::string err;
        // With the form up, the offer could still be waiting for the answer, so answering has to
        // be shown to bring no ad either.
        if (form) {
            ASSERT_TRUE(net().consent().Choose(true, err)) << err;
        }
        Run(1.0);
        EXPECT_EQ(net().fullScreen(), nullptr);
        EXPECT_EQ(Shows(AdFormat::AppOpen), 0);
        EXPECT_TRUE(Log::Contains("App open ad held back: this is the game's first start."));
        // The player switches away and back: that is what the ad is for.
        engine.SetApplicationPaused(true);
        // Resuming is what brings the ad. Only the splash's offer is withheld on a first start, so
        // the ad loaded at start-up is still there to be shown now.
        engine.SetApplicationPaused(false);
        Run(0.1);
        EXPECT_EQ(Shows(AdFormat::AppOpen), 1);
    }
};

TEST_F(FirstStartTest, NoAppOpenAdAfterTheConsentFormUntilThePlayerComesBack) {
    Check(true);
}

TEST_F(FirstStartTest, NoAppOpenAdAtTheSplashUntilThePlayerComesBack) {
    Check(false);
}

}  // namespace
}  // namespace tv::test

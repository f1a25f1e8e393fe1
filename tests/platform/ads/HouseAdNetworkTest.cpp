/*
 * Exercises the built-in ad network from the load of an ad to its close, together with its consent
 * file, its settings file and the script steps that drive it. A test sets or keeps the network's
 * answer for a format, asks for an ad, lets time pass with Run and then looks at callbacks, events
 * or the network's own state. Answers arrive only as time runs, so an ad must be waited for before
 * it is shown. Script steps act on the same network that net() gives, which is how the tests check
 * their effect. The last test follows the ads into the UI's draw list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/ScriptRunner.h"
#include "monetisation/AdsFixture.h"
#include "platform/Scripting.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"

namespace tv::test {
namespace {

namespace fs = std::filesystem;
using HouseAdNetworkTest = AdsFixture;

TEST_F(HouseAdNetworkTest, LoadsAnswerAfterTheirDelayWithFillOrFailure) {
    struct Case {
        NetworkAnswer answer;
        std::string unit;
        // Also decides whether an ad is expected: the callback must bring either an ad or an
        // error, never both and never neither.
        std::string error;  // empty: loaded
    } cases[] = {
        {{true, 1.0f, false}, "tv-house/interstitial/x", ""},
        {{false, 0.5f, false}, "tv-house/interstitial/x", "No fill."},
        {{true, 0.0f, false},
         "tv-house/banner/x",
         "The ad unit \"tv-house/banner/x\" does not serve interstitial ads."},
        {{true, 0.0f, false}, "ca-app-pub-123", "Unknown ad unit \"ca-app-pub-123\"."},
        {{true, 0.0f, false}, "", "The ad unit identifier is empty."},
    };
    for (auto& c : cases) {
        // Only the interstitial's answer is set. The last three cases have fill on and still fail,
        // because the unit identifier is judged as well; that refusal also comes through the
        // callback and not inside the call.
        net().SetAnswer(AdFormat::Interstitial, c.answer);
        bool called = false;
        std::shared_ptr<InterstitialAd> got;
        std::string error;
        InterstitialAd::Load(c.unit, {}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> e) {
            called = true;
            got = ad;
            if (e) error = e->message;
        });
        EXPECT_FALSE(called) << "never inside the call";
        // With a delay of 1 s this stops at 0.95 s, and the Run further down goes on to 1.05 s, so
        // the answer is caught within a tenth of a second around its due time.
        Run(c.answer.delay - 0.05);
        // With a delay of 0 there is no time before the answer in which to look.
        if (c.answer.delay > 0.1f) {
            EXPECT_FALSE(called) << "not before the delay";
        }
        Run(0.1);
        ASSERT_TRUE(called) << c.unit;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(got != nullptr, c.error.empty());
        if (got) {
            EXPECT_TRUE(got->CanShowAd());
        }
    }
}

TEST_F(HouseAdNetworkTest, InterstitialCloseButtonWaitsForItsCountdown) {
    std::shared_ptr<InterstitialAd> ad;
    InterstitialAd::Load("tv-house/interstitial/x", {}, [&](auto a, auto) { ad = a; });
    Run(0.6);
    ASSERT_TRUE(ad);
    int opened = 0, closed = 0;
    ad->onFullScreenOpened.Subscribe([&] { ++opened; });
    ad->onFullScreenClosed.Subscribe([&] { ++closed; });
    ad->Show();
    EXPECT_FALSE(ad->CanShowAd()) << "shown once only";
    Run(0.05);
    EXPECT_EQ(opened, 1);
    EXPECT_NEAR(net().CloseIn(), 2.95, 0.05);
    // The close is pressed about 2.05 s into a countdown of 3 s and is accepted, but it only
    // waits: at 2.55 s the ad is still up, at 3.15 s it is gone.
    Run(2.0);
    std::string err;
    ASSERT_TRUE(net().PressClose(err));
    Run(0.5);
    EXPECT_EQ(closed, 0);
    Run(0.6);
    EXPECT_EQ(closed, 1) << "closed as soon as the button showed";
    // With the ad closed, a press is refused with a reason instead of being kept for the next ad.
    EXPECT_FALSE(net().PressClose(err));
    EXPECT_EQ(err, "no full-screen ad is on screen");
}

TEST_F(HouseAdNetworkTest, RewardedPaysOnlyAtItsEnd) {
    std::shared_ptr<RewardedAd> ad;
    RewardedAd::Load("tv-house/rewarded/x", {}, [&](auto a, auto) { ad = a; });
    Run(0.6);
    int paid = 0;
    ad->Show([&](Reward) { ++paid; });
    // The two waits enclose the end of the ad: nothing is paid at 4.9 s, and the reward has come
    // by 5.1 s.
    Run(4.9);
    EXPECT_EQ(paid, 0);
    Run(0.2);
    EXPECT_EQ(paid, 1);
    EXPECT_NE(net().fullScreen(), nullptr) << "the player still closes it";
    std::string err;
    // Playing to the end an ad that has already paid only closes it; the count must not rise.
    EXPECT_TRUE(net().PlayToEnd(err));
    EXPECT_EQ(paid, 1) << "paid once";
    Run(0.1);
    EXPECT_EQ(net().fullScreen(), nullptr);
}

TEST_F(HouseAdNetworkTest, BannerRecordsOneImpressionPerAdWhenShown) {
    auto banner = BannerView::Create("tv-house/banner/x", AdSize::Banner(), AdPosition::TopLeft);
    int impressions = 0;
    banner->onImpression.Subscribe([&] { ++impressions; });
    // Hidden before the load, so the ad arrives unseen and the impression has to wait for the
    // first Show. The second Show presents the same ad and adds nothing.
    banner->Hide();
    banner->LoadAd({});
    Run(0.6);
    EXPECT_TRUE(banner->loaded());
    EXPECT_EQ(impressions, 0) << "hidden";
    banner->Show();
    banner->Hide();
    banner->Show();
    EXPECT_EQ(impressions, 1);
    EXPECT_EQ(net().Banners().size(), 1u);
    // Destroy takes the banner off the network's list at once, with no frame in between.
    banner->Destroy();
    EXPECT_TRUE(net().Banners().empty());
}

TEST_F(HouseAdNetworkTest, ConsentFileKeepsTheAnswerAndADamagedOneIsMovedAside) {
    fs::path dir = fs::temp_directory_path() / ("tolvara-consent-file-" + std::to_string(::getpid()));
    // Process ids come round again, and a consent file left by an earlier run would spoil the
    // first check for Unknown.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path file = dir / "consent.json";
    {
        // This service is gone before the next one is made, so the second can know the status only
        // from the file.
        HouseConsentService s;
        s.UseFile(file);
        EXPECT_EQ(s.status(), ConsentStatus::Unknown);
        s.SetStatus(ConsentStatus::Required);
    }
    {
        HouseConsentService s;
        s.UseFile(file);
        EXPECT_EQ(s.status(), ConsentStatus::Required);
    }
    // An answer that is not one the game writes is never kept: the player is asked again.
    struct Case {
        // Each text is valid JSON and is wrong only in its meaning. In the last one the status and
        // the choice are both known words, but they do not go together.
        const char* text;
        const char* why;
    } damaged[] = {
        {R"({"status": "maybe"})", "unknown status \"maybe\""},
        {R"({"status": "obtained", "choice": 5})", "the choice 5 is not a text"},
        {R"({"status": "obtained", "choice": "consen"})", "unknown choice \"consen\""},
        {R"({"status": "required", "choice": "consent"})",
         "the choice \"consent\" with the status \"required\""},
    };
    // Counts the files moved aside: the first case leaves consent.json.bad1, the fourth
    // consent.json.bad4. An earlier damaged file is therefore not overwritten by a later one.
    int n = 0;
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.text);
        std::ofstream(file) << c.text;
        HouseConsentService s;
        s.UseFile(file);
        // Both values fall back together, even where the file's status, "obtained", was a good one
        // by itself.
        EXPECT_EQ(s.status(), ConsentStatus::Unknown);
        EXPECT_EQ(s.choice(), "");
        EXPECT_TRUE(Log::Contains(std::string("the consent file is damaged (") + c.why + ")"));
        EXPECT_TRUE(fs::exists(dir / ("consent.json.bad" + std::to_string(++n)))) << "kept, not lost";
    }
    fs::remove_all(dir);
}

TEST_F(HouseAdNetworkTest, AdSettingsFileFaultsNameTheFileAndTheEntry) {
    struct Case {
        // 1e999 does not fit a double, so that text fails as JSON before any setting is looked at.
        // The other faults lie in single entries and are reported by the entry's path or name.
        const char* json;
        const char* error;
    } cases[] = {
        {"{", "cfg: not valid JSON"},
        {R"({"house": {"rewarded_length": 1e999}})", "cfg: not valid JSON"},
        {R"({"units": {"video": "x"}})", "cfg: \"units.video\": not an ad format"},
        {R"({"units": {"banner": 3}})", "cfg: \"units.banner\": expected a unit identifier"},
        {R"({"house": {"rewarded_length": -1}})", "cfg: \"rewarded_length\": expected seconds"},
        {R"({"house": {"promotions": [{"title": "x", "color": "red"}]}})",
         "cfg: \"house.promotions[0].color\""},
        {R"({"bannerkeyword": "x"})", "cfg: \"bannerkeyword\": unknown setting"},
    };
    for (auto& c : cases) {
        std::vector<std::string> errors;
        AdConfig got = AdConfig::FromJson(c.json, "cfg", errors);
        // Stops the case here when there is no error, since the next line reads the first one.
        ASSERT_FALSE(errors.empty()) << c.json;
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        EXPECT_TRUE(got.unit(AdFormat::Banner).empty()) << "nothing half-read is used";
    }
    std::vector<std::string> errors;
    // The settings file from the asset folder is held to the same rules: an edit to it must keep a
    // fitting unit for each of the five formats, two test devices and a banner keyword.
    AdConfig shipped = AdConfig::Load(std::string(TOLVARA_ASSET_DIR) + "/config/ads.json", errors);
    // The text after << is evaluated only when the check fails, so errors[0] is not read from an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors[0];
    for (auto f :
         {AdFormat::Banner, AdFormat::Rect, AdFormat::Interstitial, AdFormat::AppOpen, AdFormat::Rewarded})
        EXPECT_FALSE(HouseAdNetwork::Get().CheckUnit(f, shipped.unit(f))) << AdFormatName(f);
    EXPECT_EQ(shipped.consentTestDevices.size(), 2u);
    EXPECT_FALSE(shipped.bannerKeyword.empty());
}

TEST_F(HouseAdNetworkTest, ScriptStepsSetAnswersAndRefuseWhatCannotBeDone) {
    std::string err;
    auto verb = [&](const char* name, const Json& v) {
        // Clears the reason of the step before, so a text compared below belongs to the latest
        // call.
        err.clear();
        return (*Scripting::FindVerb(name))(v, err);
    };
    EXPECT_TRUE(verb("ads", {{"format", "rect"}, {"fill", false}, {"delay", 2}}));
    EXPECT_FALSE(net().answer(AdFormat::Rect).fill);
    EXPECT_FLOAT_EQ(net().answer(AdFormat::Rect).delay, 2.0f);
    // A step replaces the whole answer of its format. Fill was turned off above and is on again
    // here although this step does not mention it.
    EXPECT_TRUE(verb("ads", {{"format", "rect"}}));
    EXPECT_TRUE(net().answer(AdFormat::Rect).fill) << "what is not given is the default again";
    EXPECT_FALSE(verb("ads", {{"format", "video"}}));
    EXPECT_NE(err.find("unknown format"), std::string::npos);
    EXPECT_FALSE(verb("ads", {{"format", "banner"}, {"delay", -1}}));
    // A misspelt key fails the step instead of being passed over, which would leave the script
    // running with the default fill.
    EXPECT_FALSE(verb("ads", {{"format", "banner"}, {"fil", true}}));
    EXPECT_FALSE(verb("ads_close", true));
    EXPECT_EQ(err, "no full-screen ad is on screen");
    EXPECT_FALSE(verb("ads_complete", true));
    EXPECT_EQ(err, "no rewarded ad is on screen");
    // A known choice still needs a form on screen to receive it, so the reason is the missing form
    // and not the word.
    EXPECT_FALSE(verb("consent_choice", "consent"));
    EXPECT_EQ(err, "no consent form is on screen");
    EXPECT_FALSE(verb("consent_choice", "maybe"));
    EXPECT_TRUE(verb("consent", "obtained"));
    EXPECT_EQ(net().consent().status(), ConsentStatus::Obtained);
    EXPECT_FALSE(verb("consent", "yes"));
    EXPECT_TRUE(verb("app_focus", false));
    EXPECT_EQ(AppStateNotifier::Get().state(), AppState::Background);
    // The app state is reached through a global Get, so focus is given back before the test ends.
    EXPECT_TRUE(verb("app_focus", true));
}

// The issue's scripted checks, as a script would make them.
TEST_F(HouseAdNetworkTest, ScriptedInterstitialCloseAndResumeThenConsentChoice) {
    std::string saved = Assets::Folder();
    fs::path dir = fs::temp_directory_path() / ("tolvara-ads-script-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "Ads.json")
        << R"({"objects": [{"name": "AdsManager", "components": [{"type": "AdsManager"}]}]})";
    Assets::SetFolder(dir.string());
    // The order matters: the consent choice needs its form on screen, and the interstitial is
    // called only after it. The close is asked for half a second into the ad, so the 3 s wait that
    // follows lets the countdown run out before the second report. Focus is then lost and regained
    // to bring up the ad for a returning player.
    Json script = {{"scene", "Ads"},
                   {"steps", Json::array({{{"wait", 2.0}},
                                          {{"consent_choice", "consent"}},
                                          {{"call", "AdsManager.ShowInterstitail"}},
                                          {{"wait", 0.5}},
                                          {{"report", "on screen"}, {"get", {"AdsManager.OpenAppPause"}}},
                                          {{"ads_close", true}},
                                          {{"wait", 3.0}},
                                          {{"report", "closed"}, {"get", {"AdsManager.OpenAppPause"}}},
                                          {{"app_focus", false}},
                                          {{"app_focus", true}},
                                          {{"wait", 0.5}},
                                          {{"report", "resumed"}, {"get", {"AdsManager.isShowingAd"}}}})}};
    ScriptRunner runner(engine, script, "ads", [this](double dt) { ScriptRunner::StepHeadless(engine, dt); });
    // Checks the script before any of it runs, so a mistake in a step is told apart from a step
    // that fails in play.
    ASSERT_TRUE(runner.Validate());
    bool ok = runner.Run();
    // The folder is put back and the files are removed before the result is asserted, because a
    // failed ASSERT leaves the test at once.
    Assets::SetFolder(saved);
    fs::remove_all(dir);
    ASSERT_TRUE(ok) << runner.error();
    Json r = runner.Report();
    // Snapshots follow the order of the report steps: 0 with the interstitial on screen, 1 after
    // its close, 2 after the resume.
    EXPECT_TRUE(r["snapshots"][0]["values"]["AdsManager.OpenAppPause"].get<bool>());
    EXPECT_FALSE(r["snapshots"][1]["values"]["AdsManager.OpenAppPause"].get<bool>());
    EXPECT_TRUE(r["snapshots"][2]["values"]["AdsManager.isShowingAd"].get<bool>())
        << "the next resume shows it";
    int appOpenShows = 0;
    // Each comparison adds 0 or 1, so the sum is the number of times an app-open ad was shown.
    for (auto& e : r["ads"]) appOpenShows += e["format"] == "appopen" && e["event"] == "show";
    EXPECT_EQ(appOpenShows, 1);
    EXPECT_EQ(net().consent().choice(), "consent");
}

}  // namespace
}  // namespace tv::test

#include "platform/ui/UiSystem.h"

namespace tv::test {
namespace {

TEST_F(HouseAdNetworkTest, TheScreenDrawsTheShownBannerAndTheFullScreenAd) {
    engine.System<UiSystem>();
    auto banner = BannerView::Create("tv-house/banner/x", AdSize::Banner(), AdPosition::TopRight);
    banner->LoadAd({});
    Run(0.6);
    // Builds the draw list anew on each call, so the answer is about this moment. The whole text
    // must match, which keeps "Close in 3" from passing for "Close". The place is written only
    // when the text is found.
    auto drawn = [&](const std::string& text, Rect* where = nullptr) {
        auto& ui = engine.System<UiSystem>();
        ui.BuildDrawList();
        for (auto& c : ui.drawList().commands)
            if (c.text == text) {
                if (where) *where = c.rect;
                return true;
            }
        return false;
    };
    Rect at;
    ASSERT_TRUE(drawn(banner->promotion().title, &at));
    EXPECT_GT(at.x, 1920.0f / 2) << "on the right";
    banner->Hide();
    Run(0.05);
    EXPECT_FALSE(drawn(banner->promotion().title));

    std::shared_ptr<InterstitialAd> ad;
    InterstitialAd::Load("tv-house/interstitial/x", {}, [&](auto a, auto) { ad = a; });
    Run(0.6);
    ad->Show();
    Run(0.05);
    EXPECT_TRUE(drawn(ad->promotion().title));
    // About 2.95 s are left here, and the label shows them as 3.
    EXPECT_TRUE(drawn("Close in 3"));
    Run(3.0);
    EXPECT_TRUE(drawn("Close"));
}

}  // namespace
}  // namespace tv::test

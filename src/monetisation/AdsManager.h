#pragma once
// The one advertising controller of the game. The first instance survives every scene
// change and is reached through Instance(); a copy in a scene loaded later removes itself.
// At start it runs the consent flow and starts the ads layer, then loads every format and
// keeps them ready; the scenes call the show and hide operations below.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Describe.h"
#include "platform/Engine.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/AppStateNotifier.h"
#include "platform/ads/ConsentTypes.h"

namespace tv {

class BannerView;
class InterstitialAd;
class AppOpenAd;
class RewardedAd;
class ConsentForm;

class AdsManager : public Behaviour {
  public:
    // ---- start-up fields (unit identifiers left empty in the scene come from the build's settings) ----
    std::string BannerId;
    std::string RectBannerId;
    std::string InterstitialId;
    std::string OpenID;
    std::string RewardedId;
    bool istest = false;
    bool topcenter = false;
    bool topleft = false;
    bool topright = false;
    int i = 0;

    // ---- formats ----
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<BannerView> bannerView;
    std::shared_ptr<BannerView> rectanglebanner;
    std::shared_ptr<AppOpenAd> appOpenAd;
    std::shared_ptr<RewardedAd> rewardedAd;
    static constexpr std::chrono::hours TIMEOUT{4};
    LocalTime _expireTime{};
    int count = 0;
    static bool OpenAppPause;
    bool isShowingAd = false;
    std::shared_ptr<ConsentForm> _consentForm;

    static AdsManager* Instance();
    // While quiet (a replay plays), no ad of any format is shown and the banners are hidden.
    static void SetQuiet(bool quiet);
    static bool quiet() { return quiet_; }
    // The run's ad manager, made before the run's first scene whatever that scene is, so a
    // game started in the menu or in a level still has its ads and still asks for consent
    // at a first start. It is the start scene's own (the template "ads/AdsManager"); the copy
    // in the start scene then removes itself. Null, with an error line, when the template
    // cannot be made.
    static AdsManager* MakeForRun(Engine& engine);

    // Who is paid for each offer kind: the operation of the live controller of that type.
    struct RewardTarget {
        int kind;
        std::string type;
        std::string method;
    };
    static std::vector<RewardTarget> rewardTargets;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void Describe(Describer& d) override;

    void init();

    // ---- consent ----
    Coroutine CallConsentfoam();
    void OnConsentInfoUpdated(std::optional<FormError> error);
    void LoadConsentForm();
    void LoadForm();
    void OnLoadConsentForm(std::shared_ptr<ConsentForm> form, std::optional<FormError> error);
    void OnShowForm(std::optional<FormError> error);
    // The consent form again, from the settings, for a player who wants to change the answer;
    // offered only where consent is asked for.
    bool PrivacyOptionsRequired() const;
    void ShowPrivacyOptionsForm();

    // ---- operations for the scenes ----
    void showBanner();
    void hideBanner();
    void hideallads();
    void ShowRectBanner();
    void HideRectBanner();
    void ShowInterstitail();
    void ShowAdIfAvailable();
    void openappsettrue(bool bl);
    // The rewarded offer, the same for every controller that makes one:
    //
    //   ads->ShowRewardBasedVideo(kind, [self = Ref<MenuManager>(this)] {
    //       if (self) self->rewardedPanelText->text = AdsManager::kNoVideoText;
    //   });
    //
    // Records the offer kind in `count` and shows the rewarded ad. The reward is handed to
    // the kind's controller (HandleUserEarnedReward, by `rewardTargets`) only when the ad
    // has played to its end; closed early, it pays nothing. When no ad can be put on screen
    // (none is ready, the consent form is up, or the ad fails to open) a new one is
    // requested and `unavailable` runs, at once or a frame later, so the caller can tell
    // the player; it should hold its controller by Ref.
    void ShowRewardBasedVideo(int val, std::function<void()> unavailable);
    void ShowRewardBasedVideo(int val);
    void HandleUserEarnedReward(const Reward& reward);
    static constexpr const char* kNoVideoText = "No video available right now, try again later";

    // ---- formats ----
    void initOrvikBanner(const std::string& id, int position);
    void LoadOrvikBanner(const std::string& id, int position);
    void DestroyOrvikBanner();
    void initOrvikRectBanner(const std::string& id);
    void LoadOrvikRectBanner(const std::string& id);
    void DestroyOrvikRectBanner();
    void InitializeOrvikIntersitial();
    void DestroyOrvikIntAd();
    void LoadOpenAd();
    void ShowOpenAd();
    void DestroyOpenAd();
    void LoadRewardedAd();
    void DestroyRewardedAd();
    void LogResponseInfo();
    void LogOpenadResponseInfo();
    bool IsAdAvailable() const;
    void OnAppStateChanged(AppState state);

  private:
    void initOrvikInterstitial(const std::string& id);
    void OnInitialized();
    void SubscribeBannerEvents();
    void SubscribeRectEvents();
    void SubscribeInterstitialEvents();
    void SubscribeOpenAdEvents();
    void SubscribeRewardedEvents();
    void FillIdsFromBuild();
    bool live() const;

    // True (with a log line) when the consent form or another full-screen ad is on screen: no
    // full-screen ad opens over either.
    bool HeldBack(const char* what) const;

    static Ref<AdsManager> _instance;
    static bool quiet_;
    int appStateSubscription_ = 0;
    bool appOpenHeld_ = false;                      // the app-open offer waits for the consent form's answer
    bool firstStart_ = false;                       // the store had no balance when the manager was made
    bool returned_ = false;                         // the player has left the game and come back since
    bool bannerAsked_ = false, rectAsked_ = false;  // asked for before the ads layer had them
    std::function<void()> rewardedUnavailable_;     // the caller of the rewarded ad being shown
};

}  // namespace tv

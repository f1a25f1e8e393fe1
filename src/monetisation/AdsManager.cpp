/*
 * Keeps one ad manager alive across scenes and takes its ads through loading, event subscription,
 * showing and removal. Awake settles which instance stays and fills in the unit ids; Start
 * launches the consent coroutine and the ads layer, and the loads begin once that layer reports
 * back. Banner requests that come earlier are remembered and carried out then, while full-screen
 * requests pass through HeldBack first. Callbacks that touch the manager hold it by Ref and test
 * it, so a late one finds out that the manager is gone.
 */
#include "monetisation/AdsManager.h"

#include <utility>

#include "foundation/StoredKeys.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/ads/AdConfig.h"
#include "platform/ads/AdService.h"
#include "platform/ads/AppOpenAd.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/ConsentForm.h"
#include "platform/ads/ConsentInformation.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"

namespace tv {

TV_COMPONENT(AdsManager);

Ref<AdsManager> AdsManager::_instance;
// Raised before an interstitial shows, so that the return from it is not taken for the player
// coming back; OnApplicationPause lowers it again.
bool AdsManager::OpenAppPause = false;
bool AdsManager::quiet_ = false;
// Kinds 0 and 2 share a method name on different types, so a target needs both its type and its
// method.
std::vector<AdsManager::RewardTarget> AdsManager::rewardTargets = {
    {0, "MenuManager", "CoinsRewardGiven"},
    {1, "MenuManager", "LevelUnlockedSimulator"},
    {2, "Game_Manager", "CoinsRewardGiven"},
    {3, "MenuManager", "LevelUnlockedMiniMode"},
};

namespace {
// An ad may have no response info; the log line then ends after its label.
std::string Response(const std::optional<ResponseInfo>& info) {
    return info ? info->ToString() : "";
}
std::string Paid(const AdValue& v) {
    return fmt::format("{} {}", v.value, v.currencyCode);
}
}  // namespace

void AdsManager::Describe(Describer& d) {
    d.Field("BannerId", BannerId);
    d.Field("RectBannerId", RectBannerId);
    d.Field("InterstitialId", InterstitialId);
    d.Field("OpenID", OpenID);
    d.Field("RewardedId", RewardedId);
    d.Field("istest", istest);
    d.Field("topcenter", topcenter);
    d.Field("topleft", topleft);
    d.Field("topright", topright);
    d.Field("i", i);
    d.Field("count", count);
    d.Field("isShowingAd", isShowingAd);
    d.Static("OpenAppPause", OpenAppPause);
    d.Property("IsAdAvailable", &AdsManager::IsAdAvailable);
    d.Method("showBanner", &AdsManager::showBanner);
    d.Method("hideBanner", &AdsManager::hideBanner);
    d.Method("hideallads", &AdsManager::hideallads);
    d.Method("ShowRectBanner", &AdsManager::ShowRectBanner);
    d.Method("HideRectBanner", &AdsManager::HideRectBanner);
    d.Method("ShowInterstitail", &AdsManager::ShowInterstitail);
    d.Method("ShowAdIfAvailable", &AdsManager::ShowAdIfAvailable);
    d.Method("ShowPrivacyOptionsForm", &AdsManager::ShowPrivacyOptionsForm);
    d.Property("PrivacyOptionsRequired", &AdsManager::PrivacyOptionsRequired);
    d.Method("openappsettrue", &AdsManager::openappsettrue);
    // The cast picks the overload without a callback; the bare name would be ambiguous.
    d.Method("ShowRewardBasedVideo",
             static_cast<void (AdsManager::*)(int)>(&AdsManager::ShowRewardBasedVideo));
    d.Method("ShowOpenAd", &AdsManager::ShowOpenAd);
    d.Method("LoadOpenAd", &AdsManager::LoadOpenAd);
    d.Method("InitializeOrvikIntersitial", &AdsManager::InitializeOrvikIntersitial);
    d.Method("DestroyOrvikBanner", &AdsManager::DestroyOrvikBanner);
    d.Method("DestroyOrvikRectBanner", &AdsManager::DestroyOrvikRectBanner);
    d.Method("DestroyOrvikIntAd", &AdsManager::DestroyOrvikIntAd);
    d.Method("DestroyOpenAd", &AdsManager::DestroyOpenAd);
    d.Method("LogResponseInfo", &AdsManager::LogResponseInfo);
    d.Method("LogOpenadResponseInfo", &AdsManager::LogOpenadResponseInfo);
    d.Method("OnApplicationPause", &AdsManager::OnApplicationPause);
}

// ---- single instance ----

AdsManager* AdsManager::Instance() {
    // A failed search is not remembered: with no engine or no manager yet the result is null, and
    // the next call looks again.
    if (!_instance) {
        if (Engine::HasCurrent()) {
            AdsManager* found = Engine::Current().FindObjectOfType<AdsManager>();
            if (found) {
                _instance = found;
                // A manager found here may not have run Awake yet, so it is made to outlive its
                // scene at once.
                DontDestroyOnLoad(&found->object());
            }
        }
    }
    return _instance.get();
}

AdsManager* AdsManager::MakeForRun(Engine& engine) {
    // A second call returns the manager already there instead of making another.
    if (AdsManager* live = Instance()) return live;
    std::string error;
    SceneObject* tpl = engine.LoadTemplate("ads/AdsManager", error);
    if (!tpl) {
        Log::Error("The game starts without its ad manager: " + error);
        return nullptr;
    }
    SceneObject* made = engine.Instantiate(*tpl);
    made->name = tpl->name;
    return made->GetComponent<AdsManager>();
}

void AdsManager::Awake() {
    // When Instance() has adopted this object before its Awake, neither branch applies and the
    // set-up below still runs.
    if (!_instance) {
        _instance = this;
        DontDestroyOnLoad(&object());
    } else if (_instance.get() != this) {
        Destroy(&object());
        return;
    }
    FillIdsFromBuild();
    // A store with no balance yet is a first start (the menu makes one at its first start).
    firstStart_ = !Prefs::HasKey(Keys::Cash);
    // The state handler is kept, as the game has always had it, but not subscribed: it would
    // bring an app-open ad on every return from an interstitial.
    appStateSubscription_ = 0;
}

// Tells the kept instance from a copy on its way out. Start and OnDestroy ask it, so that a copy
// neither starts the ads layer nor runs the clean-up.
bool AdsManager::live() const {
    return _instance.get() == this;
}

// Only empty ids are filled, so one written in the scene wins over the build's. Test mode, applied
// later in Start, replaces them all.
void AdsManager::FillIdsFromBuild() {
    const AdConfig& c = AdConfig::Build();
    auto fill = [&](std::string& id, AdFormat f) {
        if (id.empty()) id = c.unit(f);
    };
    fill(BannerId, AdFormat::Banner);
    fill(RectBannerId, AdFormat::Rect);
    fill(InterstitialId, AdFormat::Interstitial);
    fill(OpenID, AdFormat::AppOpen);
    fill(RewardedId, AdFormat::Rewarded);
}

void AdsManager::Start() {
    if (!live()) return;  // a copy that is going away
    StartCoroutine(CallConsentfoam());
    // The ids must be final before init(), because OnInitialized reads these fields when it starts
    // the loads.
    if (istest) {
        BannerId = AdService::TestUnitId(AdFormat::Banner);
        RectBannerId = AdService::TestUnitId(AdFormat::Rect);
        InterstitialId = AdService::TestUnitId(AdFormat::Interstitial);
        OpenID = AdService::TestUnitId(AdFormat::AppOpen);
        RewardedId = AdService::TestUnitId(AdFormat::Rewarded);
    }
    // The first flag set wins: with topleft and topright both on, i becomes 1. With none on, i
    // keeps the value it was given in the scene.
    if (topcenter)
        i = 0;
    else if (topleft)
        i = 1;
    else if (topright)
        i = 2;
    init();
}

void AdsManager::OnDestroy() {
    // An id of 0 means that there is no subscription to end.
    if (appStateSubscription_) AppStateNotifier::Get().onStateChanged.Unsubscribe(appStateSubscription_);
    // Nothing of ours may stay on screen or call back once the manager is gone.
    if (!live()) return;
    DestroyOrvikBanner();
    DestroyOrvikRectBanner();
    DestroyOrvikIntAd();
    DestroyOpenAd();
    DestroyRewardedAd();
}

void AdsManager::init() {
    // The ad handlers change the manager's fields without a lock, so their events are asked for on
    // the main thread, and before the layer starts.
    AdService::RaiseAdEventsOnMainThread(true);
    // The layer may answer after the manager is destroyed; a Ref can be tested for that, a bare
    // `this` could not.
    Ref<AdsManager> self(this);
    AdService::Initialize([self](const InitializationStatus&) {
        if (self) self->OnInitialized();
    });
    Log::Info("init");
}

void AdsManager::OnInitialized() {
    LoadOrvikBanner(BannerId, i);
    LoadOrvikRectBanner(RectBannerId);
    initOrvikInterstitial(InterstitialId);
    LoadOpenAd();
    // Both views exist by now, so hiding acts on them and leaves bannerAsked_ and rectAsked_
    // alone. Hiding before the loads would take the other path and wipe the requests that are
    // carried out below.
    hideBanner();
    HideRectBanner();
    LoadRewardedAd();
    // A scene that started before the ads layer (the game started in the menu) asked for its
    // banners already: they appear now rather than at its next change of panel.
    if (std::exchange(bannerAsked_, false)) showBanner();
    if (std::exchange(rectAsked_, false)) ShowRectBanner();
}

// ---- consent ----

Coroutine AdsManager::CallConsentfoam() {
    co_await WaitForSeconds{0.5f};
    ConsentRequest request;
    request.debug.geography = ConsentGeography::EuropeanEconomicArea;
    request.debug.testDeviceHashedIds = AdConfig::Build().consentTestDevices;
    request.underAgeOfConsent = false;
    Ref<AdsManager> self(this);
    ConsentInformation::Update(request, [self](std::optional<FormError> error) {
        if (self) self->OnConsentInfoUpdated(error);
    });
}

void AdsManager::OnConsentInfoUpdated(std::optional<FormError> error) {
    // After an error no form is loaded, and nothing here tries again.
    if (error) {
        Log::Error(error->ToString());
        return;
    }
    if (ConsentInformation::IsConsentFormAvailable()) LoadConsentForm();
}

void AdsManager::LoadConsentForm() {
    LoadForm();
}

void AdsManager::LoadForm() {
    // Runs for the first form and again from OnShowForm, so that a fresh form is fetched after one
    // closes without an error.
    Ref<AdsManager> self(this);
    ConsentForm::Load([self](std::shared_ptr<ConsentForm> form, std::optional<FormError> error) {
        if (self) self->OnLoadConsentForm(std::move(form), error);
    });
}

void AdsManager::OnLoadConsentForm(std::shared_ptr<ConsentForm> form, std::optional<FormError> error) {
    if (error) {
        Log::Error(error->ToString());
        return;
    }
    _consentForm = std::move(form);
    // The form is kept whatever the status, but goes on screen only while an answer is required.
    // Once the status is Obtained, the reload made by OnShowForm stops here, which keeps the form
    // from coming up again and again.
    if (ConsentInformation::status() == ConsentStatus::Required && _consentForm) {
        Ref<AdsManager> self(this);
        _consentForm->Show([self](std::optional<FormError> e) {
            if (self) self->OnShowForm(e);
        });
    }
}

void AdsManager::OnShowForm(std::optional<FormError> error) {
    // The splash's app-open offer held back by the form: made once the form is answered;
    // closed without an answer, the player is at the menu and the offer is dropped.
    bool offer =
        std::exchange(appOpenHeld_, false) && ConsentInformation::status() == ConsentStatus::Obtained;
    // The held offer was already cleared above, so an error drops it too.
    if (error) {
        Log::Error(error->ToString());
        return;
    }
    LoadForm();
    // All the checks are made again, so the offer can still be refused, or held once more if
    // another full-screen ad is up.
    if (offer) ShowAdIfAvailable();
}

bool AdsManager::PrivacyOptionsRequired() const {
    return ConsentInformation::PrivacyOptionsRequired();
}

void AdsManager::ShowPrivacyOptionsForm() {
    Log::Info("Showing privacy options form.");
    // The callback only logs and captures nothing, so it needs no Ref to the manager.
    ConsentForm::ShowPrivacyOptionsForm([](std::optional<FormError> error) {
        if (error) Log::Error("Privacy options form could not be shown: " + error->ToString());
    });
}

// The flag is static and set before a manager is looked for, so it also binds one made later.
// Turning quiet off does not bring the banners back; a scene has to ask for them.
void AdsManager::SetQuiet(bool quiet) {
    quiet_ = quiet;
    if (!quiet) return;
    if (AdsManager* ads = Instance()) {
        ads->hideBanner();
        ads->HideRectBanner();
    }
}

// The checks run in order and the first that applies is the one logged, with `what` naming the ad
// refused. Callers must return on true, since nothing is queued here.
bool AdsManager::HeldBack(const char* what) const {
    if (quiet_) {
        Log::Infof("{} held back: a replay is playing.", what);
        return true;
    }
    if (ConsentForm::OnScreen()) {
        Log::Infof("{} held back: the consent form is on screen.", what);
        return true;
    }
    // One full-screen layer at a time: a second ad would fail to open over the first.
    if (FullScreenAd::AnyOnScreen()) {
        Log::Infof("{} held back: another full-screen ad is on screen.", what);
        return true;
    }
    return false;
}

// ---- banner ----

void AdsManager::initOrvikBanner(const std::string& id, int position) {
    // The old view is destroyed first; overwriting the pointer would leave the manager no way to
    // hide or remove it.
    if (bannerView) DestroyOrvikBanner();
    AdPosition pos;
    switch (position) {
        case 0:
            pos = AdPosition::Top;
            break;
        case 1:
            pos = AdPosition::TopLeft;
            break;
        case 2:
            pos = AdPosition::TopRight;
            break;
        default:
            // The position comes from `i`; anything else is a scene fault, and the banner goes
            // where the game puts it by default rather than nowhere.
            Log::Warningf("Banner position {} is not 0, 1 or 2; the banner goes to the top centre.",
                          position);
            pos = AdPosition::Top;
            break;
    }
    bannerView = BannerView::Create(id, AdSize::Banner(), pos);
    // Handlers go on before LoadOrvikBanner asks for an ad, so the outcome of the first load is
    // logged too.
    SubscribeBannerEvents();
}

void AdsManager::SubscribeBannerEvents() {
    // The view stores this handler, so capturing a shared_ptr would make the view keep itself
    // alive. The weak pointer avoids that cycle.
    std::weak_ptr<BannerView> weak = bannerView;
    bannerView->onLoaded.Subscribe([weak] {
        auto b = weak.lock();
        Log::Info("Banner view loaded an ad with response : " + (b ? Response(b->GetResponseInfo()) : ""));
    });
    bannerView->onLoadFailed.Subscribe(
        [](AdError e) { Log::Error("Banner view failed to load an ad with error : " + e.ToString()); });
    bannerView->onPaid.Subscribe([](AdValue v) { Log::Info("Banner view paid " + Paid(v) + "."); });
    bannerView->onImpression.Subscribe([] { Log::Info("Banner view recorded an impression."); });
    bannerView->onClicked.Subscribe([] { Log::Info("Banner view was clicked."); });
    bannerView->onFullScreenOpened.Subscribe([] { Log::Info("Banner view full screen content opened."); });
    bannerView->onFullScreenClosed.Subscribe([] { Log::Info("Banner view full screen content closed."); });
}

void AdsManager::LoadOrvikBanner(const std::string& id, int position) {
    // A view that exists is loaded again as it is: `id` and `position` count only when one is
    // created.
    if (!bannerView) initOrvikBanner(id, position);
    AdRequest request;
    request.keywords.push_back(AdConfig::Build().bannerKeyword);
    Log::Info("Loading banner ad.");
    bannerView->LoadAd(request);
}

// Before the view exists the request is only noted, for OnInitialized to carry out. While quiet it
// is not even noted.
void AdsManager::showBanner() {
    if (quiet_) return;
    if (!bannerView) {
        bannerAsked_ = true;
        return;
    }
    Log::Info("Showing banner view.");
    bannerView->Show();
}

// Hiding before the view exists withdraws an earlier request, so the last call made before
// start-up ends decides.
void AdsManager::hideBanner() {
    if (!bannerView) {
        bannerAsked_ = false;
        return;
    }
    Log::Info("hiding banner view.");
    bannerView->Hide();
}

// Acts on the main banner alone; the rectangle has its own HideRectBanner.
void AdsManager::hideallads() {
    hideBanner();
}

// The view is told to go before the pointer is dropped. With the pointer empty, later show calls
// are noted instead of reaching a dead view.
void AdsManager::DestroyOrvikBanner() {
    if (!bannerView) return;
    Log::Info("Destroying banner ad.");
    bannerView->Destroy();
    bannerView.reset();
}

// ---- rectangle banner ----

void AdsManager::initOrvikRectBanner(const std::string& id) {
    if (rectanglebanner) DestroyOrvikRectBanner();
    // The place is fixed here, so the scene's position flags do not move this banner.
    rectanglebanner = BannerView::Create(id, AdSize::MediumRectangle(), AdPosition::BottomLeft);
    SubscribeRectEvents();
}

void AdsManager::SubscribeRectEvents() {
    // Weak for the same reason as in SubscribeBannerEvents.
    std::weak_ptr<BannerView> weak = rectanglebanner;
    rectanglebanner->onLoaded.Subscribe([weak] {
        auto b = weak.lock();
        Log::Info("Banner view loaded an ad with response : " + (b ? Response(b->GetResponseInfo()) : ""));
    });
    rectanglebanner->onLoadFailed.Subscribe(
        [](AdError e) { Log::Error("Banner view failed to load an ad with error : " + e.ToString()); });
    rectanglebanner->onPaid.Subscribe([](AdValue v) { Log::Info("RectBanner view paid " + Paid(v) + "."); });
    rectanglebanner->onImpression.Subscribe([] { Log::Info("RectBanner view recorded an impression."); });
    rectanglebanner->onClicked.Subscribe([] { Log::Info("RectBanner view was clicked."); });
    rectanglebanner->onFullScreenOpened.Subscribe(
        [] { Log::Info("RectBanner view full screen content opened."); });
    rectanglebanner->onFullScreenClosed.Subscribe(
        [] { Log::Info("RectBanner view full screen content closed."); });
}

void AdsManager::LoadOrvikRectBanner(const std::string& id) {
    if (!rectanglebanner) initOrvikRectBanner(id);
    AdRequest request;
    request.keywords.push_back(AdConfig::Build().bannerKeyword);
    Log::Info("Loading Rect banner ad.");
    rectanglebanner->LoadAd(request);
}

// Notes an early request as showBanner does. The log line is written in that case too, so it does
// not prove that a view was on screen.
void AdsManager::ShowRectBanner() {
    if (quiet_) return;
    if (rectanglebanner)
        rectanglebanner->Show();
    else
        rectAsked_ = true;
    Log::Info("Showing Rect banner view.");
}

// With no view yet, this withdraws the noted request.
void AdsManager::HideRectBanner() {
    if (rectanglebanner)
        rectanglebanner->Hide();
    else
        rectAsked_ = false;
    Log::Info("Hiding Rect banner view.");
}

void AdsManager::DestroyOrvikRectBanner() {
    if (!rectanglebanner) return;
    Log::Info("Destroying banner ad.");
    rectanglebanner->Destroy();
    rectanglebanner.reset();
}

// ---- interstitial ----

void AdsManager::initOrvikInterstitial(const std::string& id) {
    // The ad in hand is given up before the new one arrives, so until the load ends there is none
    // to show.
    if (interstitial) DestroyOrvikIntAd();
    Log::Info("Loading interstitial ad.");
    Ref<AdsManager> self(this);
    InterstitialAd::Load(
        id, AdRequest{}, [self](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
            if (!self) return;
            // A failed load is only logged; the next try comes when ShowInterstitail finds nothing
            // ready.
            if (error) {
                Log::Error("Interstitial ad failed to load an ad with error : " + error->ToString());
                return;
            }
            if (!ad) {
                Log::Error("Unexpected error: Interstitial load event fired with null ad and null error.");
                return;
            }
            Log::Info("Interstitial ad loaded with response : " + Response(ad->GetResponseInfo()));
            // A request made later may already have brought its ad; the newest wins.
            if (self->interstitial && self->interstitial != ad) self->interstitial->Destroy();
            self->interstitial = ad;
            // The handlers are attached through the `interstitial` field, so the new ad must be
            // stored there first.
            self->SubscribeInterstitialEvents();
        });
}

void AdsManager::InitializeOrvikIntersitial() {
    initOrvikInterstitial(InterstitialId);
}

void AdsManager::SubscribeInterstitialEvents() {
    Ref<AdsManager> self(this);
    interstitial->onPaid.Subscribe([](AdValue v) { Log::Info("Interstitial ad paid " + Paid(v) + "."); });
    interstitial->onImpression.Subscribe([] { Log::Info("Interstitial ad recorded an impression."); });
    interstitial->onClicked.Subscribe([] { Log::Info("Interstitial ad was clicked."); });
    interstitial->onFullScreenOpened.Subscribe(
        [] { Log::Info("Interstitial ad full screen content opened."); });
    // An interstitial is good for one showing, so closing it requests the next.
    interstitial->onFullScreenClosed.Subscribe([self] {
        Log::Info("Interstitial ad full screen content closed.");
        if (self) self->initOrvikInterstitial(self->InterstitialId);
    });
    interstitial->onFullScreenFailed.Subscribe([](AdError e) {
        Log::Error("Interstitial ad failed to open full screen content with error : " + e.ToString());
    });
}

void AdsManager::ShowInterstitail() {
    if (HeldBack("Interstitial ad")) return;
    if (interstitial && interstitial->CanShowAd()) {
        Log::Info("Showing interstitial ad.");
        // Set before Show, because the pause and return that the ad may cause must find it already
        // raised.
        OpenAppPause = true;
        interstitial->Show();
    } else {
        Log::Error("Interstitial ad is not ready yet.");
        // The caller gets no ad this time; the request serves a later call.
        initOrvikInterstitial(InterstitialId);
    }
}

void AdsManager::DestroyOrvikIntAd() {
    if (!interstitial) return;
    Log::Info("Destroying interstitial ad.");
    interstitial->Destroy();
    interstitial.reset();
}

void AdsManager::LogResponseInfo() {
    if (interstitial) Log::Info(Response(interstitial->GetResponseInfo()));
}

// ---- app-open ad ----

void AdsManager::LoadOpenAd() {
    // Any ad held is destroyed before the request, so IsAdAvailable is false until the new one
    // arrives.
    if (appOpenAd) DestroyOpenAd();
    Log::Info("Loading app open ad.");
    Ref<AdsManager> self(this);
    AppOpenAd::Load(
        OpenID, ScreenOrientation::Landscape, AdRequest{},
        [self](std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error) {
            if (!self) return;
            if (error) {
                Log::Error("App open ad failed to load an ad with error : " + error->ToString());
                return;
            }
            if (!ad) {
                Log::Error("Unexpected error: App open ad load event fired with  null ad and null error.");
                return;
            }
            Log::Info("App open ad loaded with response : " + Response(ad->GetResponseInfo()));
            if (self->appOpenAd && self->appOpenAd != ad) self->appOpenAd->Destroy();
            self->appOpenAd = ad;
            // The time runs from the ad's arrival, not from the request: one that arrives at 10:00
            // counts as available until just before 14:00.
            self->_expireTime = Clock::Now() + TIMEOUT;
            self->SubscribeOpenAdEvents();
        });
}

void AdsManager::SubscribeOpenAdEvents() {
    Ref<AdsManager> self(this);
    // Tells each handler which ad it belongs to, so that the end of an older ad does not clear a
    // newer one stored since.
    std::weak_ptr<AppOpenAd> weak = appOpenAd;
    appOpenAd->onPaid.Subscribe([](AdValue v) { Log::Info("App open ad paid " + Paid(v) + "."); });
    appOpenAd->onImpression.Subscribe([] { Log::Info("App open ad recorded an impression."); });
    appOpenAd->onClicked.Subscribe([] { Log::Info("App open ad was clicked."); });
    appOpenAd->onFullScreenOpened.Subscribe([self] {
        Log::Info("App open ad full screen content opened.");
        if (self) self->isShowingAd = true;
    });
    appOpenAd->onFullScreenClosed.Subscribe([self, weak] {
        Log::Info("App open ad full screen content closed.");
        if (!self) return;
        self->isShowingAd = false;
        // Forgotten, not destroyed: the closed ad is done with in any case.
        if (self->appOpenAd == weak.lock()) self->appOpenAd.reset();
        // With the field cleared above, LoadOpenAd has nothing to destroy and does not touch the
        // ad whose handler is still running.
        self->LoadOpenAd();
    });
    appOpenAd->onFullScreenFailed.Subscribe([self, weak](AdError e) {
        Log::Error("App open ad failed to open full screen content with error : " + e.ToString());
        if (!self) return;
        if (self->appOpenAd == weak.lock()) self->appOpenAd.reset();
        // Cleared on failure as well as on closing, since ShowAdIfAvailable refuses every offer
        // while it is set.
        self->isShowingAd = false;
        self->LoadOpenAd();
    });
}

bool AdsManager::IsAdAvailable() const {
    return appOpenAd && Clock::Now() < _expireTime;
}

void AdsManager::ShowAdIfAvailable() {
    // Age and showing state come first, so an offer with no usable ad ends silently and is never
    // marked as held.
    if (!IsAdAvailable() || isShowingAd) return;
    // "Welcome back" is for a player coming back: not at the very first start, only once
    // the player has left the game and returned.
    if (firstStart_ && !returned_) {
        Log::Info("App open ad held back: this is the game's first start.");
        return;
    }
    // The mark is read by OnShowForm, which may make the offer again when a consent form closes.
    if (HeldBack("App open ad")) {
        appOpenHeld_ = true;
        return;
    }
    appOpenAd->Show();
}

// The direct way to show the ad: it skips the first-start rule and the expiry time, asks the ad
// itself whether it can show, and neither holds the offer nor requests a new ad when it cannot.
void AdsManager::ShowOpenAd() {
    if (HeldBack("App open ad")) return;
    if (appOpenAd && appOpenAd->CanShowAd()) {
        Log::Info("Showing app open ad.");
        appOpenAd->Show();
    } else {
        Log::Info("App open ad is not ready yet.");
    }
}

void AdsManager::DestroyOpenAd() {
    if (!appOpenAd) return;
    Log::Info("Destroying app open ad.");
    appOpenAd->Destroy();
    appOpenAd.reset();
}

void AdsManager::LogOpenadResponseInfo() {
    if (appOpenAd) Log::Info(Response(appOpenAd->GetResponseInfo()));
}

void AdsManager::OnApplicationPause(bool paused) {
    // Only the return to the game matters. After an interstitial the first return finds
    // OpenAppPause raised, lowers it and stops; the next return goes on to the offer.
    if (paused) return;
    if (OpenAppPause) {
        OpenAppPause = false;
        return;
    }
    // The kept manager is the one that acts, whichever instance received the call.
    if (AdsManager* m = Instance()) {
        // Must be set before the offer, because ShowAdIfAvailable reads it to lift the first-start
        // hold.
        m->returned_ = true;
        m->ShowAdIfAvailable();
    }
}

void AdsManager::OnAppStateChanged(AppState state) {
    Log::Info(std::string("App State changed to : ") + AppStateName(state));
    if (state == AppState::Foreground && IsAdAvailable()) ShowOpenAd();
}

// True makes the next return to the game pass without an app-open offer; false lets it be made.
void AdsManager::openappsettrue(bool bl) {
    OpenAppPause = bl;
}

}  // namespace tv

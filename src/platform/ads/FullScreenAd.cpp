/*
 * Holds the load-once, show-once life of a full-screen ad, leaving timing and the screen itself to
 * the network. StartLoad fills the ad from a posted task, then ShowAd hands the network a
 * FullScreenState, from which the close button and the reward are timed. A refused show is
 * reported later through onFullScreenFailed.
 */
#include "platform/ads/FullScreenAd.h"

#include "platform/ads/HouseAdNetwork.h"

namespace tv {

FullScreenAd::FullScreenAd(AdFormat format, std::string unitId)
    : format_(format), unitId_(std::move(unitId)) {}

FullScreenAd::~FullScreenAd() = default;

bool FullScreenAd::AnyOnScreen() {
    return HouseAdNetwork::Get().fullScreen() != nullptr;
}

bool FullScreenAd::CanShowAd() const {
    return loaded_ && !shown_ && !destroyed_;
}

void FullScreenAd::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    auto& net = HouseAdNetwork::Get();
    net.Record(format_, "destroy");
    // If this ad is on screen, it is taken down at once without raising onFullScreenClosed, and
    // the application is uncovered.
    net.ForgetFullScreen(this);
}

void FullScreenAd::StartLoad(std::string detail, std::function<void(std::optional<AdError>)> done) {
    auto& net = HouseAdNetwork::Get();
    net.Record(format_, "load", detail.empty() ? unitId_ : unitId_ + " " + detail);
    NetworkAnswer answer = net.answer(format_);
    auto unitError = net.CheckUnit(format_, unitId_);
    // The weak pointer alone does not keep the ad alive during the delay. With LoadInto, the
    // captured `done` holds the owning reference.
    std::weak_ptr<FullScreenAd> self = weak_from_this();
    net.Post(answer.delay, [self, answer, unitError, done] {
        auto ad = self.lock();
        if (!ad) return;
        auto& net = HouseAdNetwork::Get();
        std::optional<AdError> error = unitError;
        // A unit error takes precedence over "No fill."
        if (!error && !answer.fill) error = AdError{3, "No fill."};
        if (error) {
            net.Record(ad->format_, "load_failed", error->message);
            done(error);
            return;
        }
        ad->promotion_ = net.NextPromotion(ad->format_);
        ad->response_ = net.MakeResponse(ad->format_, ad->promotion_);
        ad->loaded_ = true;
        net.Record(ad->format_, "loaded", ad->promotion_.title);
        done(std::nullopt);
    });
}

void FullScreenAd::ShowAd(std::function<void(Reward)> onEarned) {
    auto& net = HouseAdNetwork::Get();
    net.Record(format_, "show");
    std::string why;
    if (destroyed_)
        why = "The ad has been destroyed.";
    else if (!loaded_)
        why = "The ad has not been loaded.";
    else if (shown_)
        why = "The ad has already been shown.";
    else if (net.answer(format_).failShow)
        why = "The ad could not be presented.";
    if (why.empty()) {
        FullScreenState state;
        // The network shares ownership while the ad is on screen, so the caller may drop its own
        // pointer.
        state.ad = shared_from_this();
        state.promotion = promotion_;
        const AdConfig& c = net.config();
        state.closeAfter = format_ == AdFormat::Interstitial ? c.interstitialCloseAfter
                           : format_ == AdFormat::AppOpen    ? c.appOpenCloseAfter
                                                             : 0.0f;  // a rewarded ad may be left at any time
        state.length = format_ == AdFormat::Rewarded ? c.rewardedLength : 0.0f;
        state.onEarned = std::move(onEarned);
        // OpenFullScreen fills `why` when another ad is up, and that refusal spends this ad too.
        // Callers can test AnyOnScreen first to keep it.
        if (net.OpenFullScreen(std::move(state), why)) {
            shown_ = true;
            return;
        }
    }
    // A loaded ad that failed to open is spent: it cannot be shown again.
    if (loaded_ && !destroyed_) shown_ = true;
    std::weak_ptr<FullScreenAd> self = weak_from_this();
    AdError error{1, why};
    // Posted so that the failure is raised after ShowAd has returned, even when the reason was
    // known at once.
    net.Post(0.0f, [self, error] {
        auto ad = self.lock();
        if (!ad) return;
        HouseAdNetwork::Get().Record(ad->format_, "failed_to_open", error.message);
        ad->onFullScreenFailed.Raise(error);
    });
}

}  // namespace tv

#pragma once
// What the full-screen formats (interstitial, app-open, rewarded) share: one loaded ad
// that can be shown once, its response information and its full-screen events.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdConfig.h"
#include "platform/ads/AdTypes.h"

namespace tv {

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
  public:
    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }
    // Loaded, not yet shown and not destroyed.
    bool CanShowAd() const;
    // Whether any full-screen ad is on screen now: a second one is held back until it closes.
    static bool AnyOnScreen();
    bool shown() const { return shown_; }
    bool destroyed() const { return destroyed_; }
    void Destroy();
    std::optional<ResponseInfo> GetResponseInfo() const { return response_; }
    const Promotion& promotion() const { return promotion_; }

    AdSignal<AdValue> onPaid;
    AdSignal<> onImpression;
    AdSignal<> onClicked;
    AdSignal<> onFullScreenOpened;
    AdSignal<> onFullScreenClosed;
    AdSignal<AdError> onFullScreenFailed;

  protected:
    FullScreenAd(AdFormat format, std::string unitId);

    // Loads `ad` and hands it (or the error) to `done` after the network's delay.
    template <class T>
    static void LoadInto(std::shared_ptr<T> ad, std::string detail,
                         std::function<void(std::shared_ptr<T>, std::optional<AdError>)> done) {
        ad->StartLoad(std::move(detail), [ad, done](std::optional<AdError> error) {
            if (error)
                done(nullptr, error);
            else
                done(ad, std::nullopt);
        });
    }
    void StartLoad(std::string detail, std::function<void(std::optional<AdError>)> done);
    // Puts the ad on screen (or reports why it cannot be).
    void ShowAd(std::function<void(Reward)> onEarned);

  private:
    friend class HouseAdNetwork;
    AdFormat format_;
    std::string unitId_;
    bool loaded_ = false;
    bool shown_ = false;
    bool destroyed_ = false;
    Promotion promotion_;
    std::optional<ResponseInfo> response_;
};

}  // namespace tv

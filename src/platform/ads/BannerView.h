#pragma once
// A banner view: a strip (or medium rectangle) of the screen that shows one ad at a time
// at a fixed position. Created, then loaded with a request; shown and hidden at will.
// Its events arrive on the main thread.

#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdConfig.h"
#include "platform/ads/AdTypes.h"

namespace tv {

class BannerView : public std::enable_shared_from_this<BannerView> {
  public:
    static std::shared_ptr<BannerView> Create(std::string unitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    // Takes it off screen for good; later calls do nothing.
    void Destroy();

    // The player taps the banner.
    void Click();

    const std::string& unitId() const { return unitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    AdFormat format() const { return format_; }
    bool visible() const { return visible_ && !destroyed_; }
    bool loaded() const { return loaded_; }
    bool destroyed() const { return destroyed_; }
    // On screen with an ad in it.
    bool showing() const { return visible() && loaded_; }
    const Promotion& promotion() const { return promotion_; }
    std::optional<ResponseInfo> GetResponseInfo() const { return response_; }

    AdSignal<> onLoaded;
    AdSignal<AdError> onLoadFailed;
    AdSignal<AdValue> onPaid;
    AdSignal<> onImpression;
    AdSignal<> onClicked;
    AdSignal<> onFullScreenOpened;
    AdSignal<> onFullScreenClosed;

  private:
    BannerView(std::string unitId, AdSize size, AdPosition position);
    void MaybeImpression();

    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    AdFormat format_;
    bool visible_ = true;  // a new banner view shows as soon as it has an ad
    bool loaded_ = false;
    bool destroyed_ = false;
    bool impressed_ = false;  // this ad's impression was recorded
    unsigned loadSerial_ = 0;
    Promotion promotion_;
    std::optional<ResponseInfo> response_;
};

}  // namespace tv

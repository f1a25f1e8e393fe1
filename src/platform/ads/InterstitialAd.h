#pragma once
// An interstitial: a full-screen ad shown between screens, with a close button after a
// short countdown.

#include "platform/ads/FullScreenAd.h"

namespace tv {

class InterstitialAd : public FullScreenAd {
  public:
    using LoadCallback =
        std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error)>;
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback done);
    void Show();

  private:
    explicit InterstitialAd(std::string unitId) : FullScreenAd(AdFormat::Interstitial, std::move(unitId)) {}
};

}  // namespace tv

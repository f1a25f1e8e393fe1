#pragma once
// A rewarded ad: a full-screen ad that plays for a while and pays a reward when it has
// played to its end; closed early, it pays nothing.

#include "platform/ads/FullScreenAd.h"

namespace tv {

class RewardedAd : public FullScreenAd {
  public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error)>;
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback done);
    // `onEarned` runs (on the main thread) when the ad has played to its end.
    void Show(std::function<void(Reward)> onEarned);

  private:
    explicit RewardedAd(std::string unitId) : FullScreenAd(AdFormat::Rewarded, std::move(unitId)) {}
};

}  // namespace tv

/*
 * Creates rewarded ads for the shared loading code and hands the reward callback on when one is
 * shown.
 */
#include "platform/ads/RewardedAd.h"

namespace tv {

void RewardedAd::Load(const std::string& unitId, const AdRequest&, LoadCallback done) {
    std::shared_ptr<RewardedAd> ad(new RewardedAd(unitId));
    LoadInto<RewardedAd>(ad, "", std::move(done));
}

void RewardedAd::Show(std::function<void(Reward)> onEarned) {
    ShowAd(std::move(onEarned));
}

}  // namespace tv

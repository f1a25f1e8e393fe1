/*
 * Creates interstitials for the shared loading code and shows them with no reward callback.
 */
#include "platform/ads/InterstitialAd.h"

namespace tv {

void InterstitialAd::Load(const std::string& unitId, const AdRequest&, LoadCallback done) {
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<InterstitialAd> ad(new InterstitialAd(unitId));
    LoadInto<InterstitialAd>(ad, "", std::move(done));
}

void InterstitialAd::Show() {
    ShowAd(nullptr);
}

}  // namespace tv

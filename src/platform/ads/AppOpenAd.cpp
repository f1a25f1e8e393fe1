/*
 * Creates app-open ads and leaves their loading and showing to the shared full-screen code.
 */
#include "platform/ads/AppOpenAd.h"

namespace tv {

void AppOpenAd::Load(const std::string& unitId, ScreenOrientation orientation, const AdRequest&,
                     LoadCallback done) {
    // Uses new because make_shared cannot reach the private constructor.
    std::shared_ptr<AppOpenAd> ad(new AppOpenAd(unitId, orientation));
    LoadInto<AppOpenAd>(ad, orientation == ScreenOrientation::Landscape ? "landscape" : "portrait",
                        std::move(done));
}

void AppOpenAd::Show() {
    ShowAd(nullptr);
}

}  // namespace tv

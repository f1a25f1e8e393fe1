#pragma once
// An app-open ad: a full-screen ad for the moment the game opens or comes back to the
// foreground, requested for one screen orientation.

#include "platform/ads/FullScreenAd.h"

namespace tv {

class AppOpenAd : public FullScreenAd {
  public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;
    static void Load(const std::string& unitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCallback done);
    void Show();
    ScreenOrientation orientation() const { return orientation_; }

  private:
    AppOpenAd(std::string unitId, ScreenOrientation o)
        : FullScreenAd(AdFormat::AppOpen, std::move(unitId)), orientation_(o) {}
    ScreenOrientation orientation_;
};

}  // namespace tv

#pragma once
// The consent information of this device: updated from the consent service with a request,
// then read (status, whether a form is available). Callbacks arrive on the main thread.

#include <functional>
#include <optional>

#include "platform/ads/ConsentTypes.h"

namespace tv {

class ConsentInformation {
  public:
    static void Update(const ConsentRequest& request,
                       std::function<void(std::optional<FormError> error)> done);
    static ConsentStatus status();
    static bool IsConsentFormAvailable();
    // The player is where consent is asked for, so the game must offer a way back to the form.
    static bool PrivacyOptionsRequired();
};

}  // namespace tv

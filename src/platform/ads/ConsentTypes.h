#pragma once
// Values of the consent service: the four statuses, the request the game sends and the
// form's errors.

#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdTypes.h"

namespace tv {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
// "unknown", "not_required", "required", "obtained".
const char* ConsentStatusName(ConsentStatus status);
std::optional<ConsentStatus> ConsentStatusFromName(const std::string& name);

// Where the consent service should take the device to be, for testing the flow.
enum class ConsentGeography { Disabled, EuropeanEconomicArea, NotEuropeanEconomicArea };

struct ConsentDebugSettings {
    ConsentGeography geography = ConsentGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;  // the debug geography applies to these devices
};

struct ConsentRequest {
    ConsentDebugSettings debug;
    bool underAgeOfConsent = false;
};

using FormError = AdError;

}  // namespace tv

#pragma once
// The build's ad settings (assets/config/ads.json, or the file named by the CMake cache
// entry TOLVARA_AD_CONFIG): the ad unit identifiers, the consent test devices, the banner
// keyword, and how the house network presents its promotions.

#include <array>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/ads/AdTypes.h"

namespace tv {

// One of the game's own promotions, as a house ad shows it.
struct Promotion {
    std::string title;
    std::string text;
    Color color{0.12f, 0.44f, 0.85f, 1.0f};
};

struct AdConfig {
    // Unit identifiers by format (the consent entry is unused).
    std::array<std::string, kAdFormatCount> units{};
    std::vector<std::string> consentTestDevices;
    std::string bannerKeyword;

    // House network presentation, in real seconds.
    float interstitialCloseAfter = 3.0f;  // the close button appears after this countdown
    float rewardedLength = 5.0f;          // the rewarded ad pays once it has played this long
    float appOpenCloseAfter = 1.0f;
    std::vector<Promotion> promotions;

    const std::string& unit(AdFormat f) const { return units[static_cast<size_t>(f)]; }

    // Reads a config file. On any fault `errors` names the file and the entry, and the
    // values read so far are not used: the result is the defaults.
    static AdConfig Load(const std::string& path, std::vector<std::string>& errors);
    static AdConfig FromJson(const std::string& text, const std::string& where,
                             std::vector<std::string>& errors);

    // The build's settings, read once from BuildPath(): TOLVARA_AD_CONFIG when the build names
    // a file, else config/ads.json in the asset folder (faults are logged).
    static const AdConfig& Build();
    // Tests install their own settings.
    static void SetBuild(AdConfig config);
    static std::string BuildPath();
};

}  // namespace tv

/*
 * Converts ad formats, positions and responses to text, and format names back to values.
 */
#include "platform/ads/AdTypes.h"

#include <array>

namespace tv {

namespace {
// Indexed by the enum value, so the order must match AdFormat exactly: "appopen" stands at index
// 3, as AppOpen does.
constexpr std::array<const char*, kAdFormatCount> kFormatNames = {"banner",  "rect",     "interstitial",
                                                                  "appopen", "rewarded", "consent"};
}

const char* AdFormatName(AdFormat format) {
    return kFormatNames[static_cast<size_t>(format)];
}

std::optional<AdFormat> AdFormatFromName(const std::string& name) {
    // The match is exact and case-sensitive, so "Banner" finds nothing.
    for (size_t i = 0; i < kFormatNames.size(); ++i)
        if (name == kFormatNames[i]) return static_cast<AdFormat>(i);
    return std::nullopt;
}

const char* AdPositionName(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "top";
        case AdPosition::TopLeft:
            return "top left";
        case AdPosition::TopRight:
            return "top right";
        case AdPosition::Bottom:
            return "bottom";
        case AdPosition::BottomLeft:
            return "bottom left";
        case AdPosition::BottomRight:
            return "bottom right";
        case AdPosition::Center:
            return "center";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "top";
}

std::string ResponseInfo::ToString() const {
    // Without a response identifier the text is empty, whatever the other fields hold.
    if (responseId.empty()) return "";
    return responseId + " from " + adapter + " (promotion: " + promotion + ")";
}

}  // namespace tv

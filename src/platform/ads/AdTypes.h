#pragma once
// The value types of the ads layer: formats, sizes, positions, requests, errors, response
// information, paid values and rewards, and the signal type its objects raise events on.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tv {

enum class AdFormat { Banner, Rect, Interstitial, AppOpen, Rewarded, Consent };
inline constexpr int kAdFormatCount = 6;

// "banner", "rect", "interstitial", "appopen", "rewarded", "consent".
const char* AdFormatName(AdFormat format);
std::optional<AdFormat> AdFormatFromName(const std::string& name);

// Sizes in density-independent points, as the network measures them.
struct AdSize {
    int width = 0;
    int height = 0;
    static AdSize Banner() { return {320, 50}; }
    static AdSize MediumRectangle() { return {300, 250}; }
    bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight, Center };
const char* AdPositionName(AdPosition position);

enum class ScreenOrientation { Landscape, Portrait };

// What the game asks for: banners carry keywords, the full-screen formats none.
struct AdRequest {
    std::vector<std::string> keywords;
};

struct AdError {
    int code = 0;
    std::string message;
    // The text the game logs.
    std::string ToString() const { return message; }
};

struct ResponseInfo {
    std::string responseId;
    std::string adapter;
    std::string promotion;  // which of the game's promotions was served
    // One line, for the log.
    std::string ToString() const;
};

struct AdValue {
    long long value = 0;  // in millionths of the currency unit
    std::string currencyCode;
};

struct Reward {
    std::string type;
    double amount = 0;
};

// A list of callbacks. Subscribers are called in order; one may unsubscribe itself.
template <class... A>
class AdSignal {
  public:
    int Subscribe(std::function<void(A...)> f) {
        slots_.push_back({++next_, std::move(f)});
        return next_;
    }
    void Unsubscribe(int id) {
        std::erase_if(slots_, [id](auto& s) { return s.first == id; });
    }
    void Clear() { slots_.clear(); }
    size_t size() const { return slots_.size(); }
    void Raise(A... a) const {
        auto copy = slots_;
        for (auto& s : copy) s.second(a...);
    }

  private:
    std::vector<std::pair<int, std::function<void(A...)>>> slots_;
    int next_ = 0;
};

}  // namespace tv

#include "platform/ads/BannerKeepOut.h"

#include <algorithm>

namespace tv {

TV_COMPONENT(BannerKeepOut);

namespace RectBannerRule {

namespace {
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
}  // namespace

std::optional<Rect> Place(Vector2 canvas, Vector2 standard, const std::vector<Rect>& keepOut) {
    Rect full{0, 0, standard.x, standard.y};
    if (std::none_of(keepOut.begin(), keepOut.end(), [&](const Rect& k) { return Overlap(full, k); }))
        return full;
    // The room left of the leftmost box (the full height), and below the lowest (the full width).
    float left = canvas.x, below = canvas.y;
    for (const Rect& k : keepOut) {
        left = std::min(left, k.x - kGap);
        below = std::min(below, k.y - kGap);
    }
    float beside = std::min({1.0f, left / standard.x, canvas.y / standard.y});
    float under = std::min({1.0f, below / standard.y, canvas.x / standard.x});
    float share = std::max(beside, under);
    if (share < kSmallest) return std::nullopt;
    return Rect{0, 0, standard.x * share, standard.y * share};
}

}  // namespace RectBannerRule

}  // namespace tv

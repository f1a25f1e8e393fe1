// The mini pilot's arithmetic: free height bands, and where a bomb or a bullet let go now
// would meet what it is meant for.

#include <algorithm>
#include <cmath>

#include "mini/MiniAutopilot.h"

namespace tv::pilot {

void FreeBands(std::vector<Interval>& blocked, float low, float high, std::vector<Interval>& free) {
    std::sort(blocked.begin(), blocked.end(), [](auto& a, auto& b) { return a.lo < b.lo; });
    free.clear();
    float from = low;
    for (auto& b : blocked) {
        if (b.lo > from) free.push_back({from, std::min(b.lo, high)});
        from = std::max(from, b.hi);
        if (from >= high) break;
    }
    if (from < high) free.push_back({from, high});
    std::erase_if(free, [](auto& f) { return f.hi - f.lo < 8; });
}

bool BombMiss(const Ballistics& b, Vector2 release, const Seen& target, float& miss) {
    // The bomb keeps its forward speed and falls from rest; the target keeps its own speed.
    float drop = release.y - (target.at.y + target.half.y + b.bombRadius);
    if (b.bombGravity <= 0 || drop <= 0) return false;
    float t = std::sqrt(2 * drop / b.bombGravity);
    miss = (release.x + b.bombThrow * t) - (target.at.x + target.velocity.x * t);
    return true;
}

bool ShotMiss(const Ballistics& b, Vector2 muzzle, Vector2 nose, const Seen& bird, float& miss,
              float& seconds) {
    float closing = b.bulletSpeed * nose.x - bird.velocity.x;
    float dx = bird.at.x - muzzle.x;
    if (closing <= 0 || dx <= 0) return false;
    seconds = dx / closing;
    if (seconds > b.bulletLife) return false;
    miss = muzzle.y + b.bulletSpeed * nose.y * seconds - (bird.at.y + bird.velocity.y * seconds);
    return true;
}

}  // namespace tv::pilot

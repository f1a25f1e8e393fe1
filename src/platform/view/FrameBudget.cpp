#include "platform/view/FrameBudget.h"

#include <algorithm>
#include <cmath>

namespace tv {

namespace {
// The smoothed frame time runs long above this share of the budget, and has room below the
// other: a step up draws 20 to 25 % more pixels, which must still fit.
constexpr double kLong = 0.92, kRoom = 0.62;
constexpr double kSmoothing = 0.15;  // weight of the newest frame
constexpr int kSettle = 10;          // frames after a step before the next may come
constexpr int kFirstUpWait = 60;     // frames of room before a step up
constexpr int kLongestUpWait = 900;  // a quarter of a minute
constexpr int kTakenBack = 120;      // a step down this soon after a step up takes it back
constexpr int kHeld = 600;           // frames a step up has held, after which the wait is short again
}  // namespace

void FrameBudget::SetLevelScale(float levelScale) {
    lowest_ = 0;
    while (lowest_ + 1 < static_cast<int>(kShares.size()) &&
           levelScale * kShares[static_cast<size_t>(lowest_ + 1)] >= kSmallestScale - 1e-4f)
        ++lowest_;
    step_ = std::min(step_, lowest_);
}

float FrameBudget::Scale(float levelScale) const {
    return levelScale * kShares[static_cast<size_t>(std::min(step_, lowest_))];
}

void FrameBudget::Reset() {
    step_ = 0;
    smoothed_ = 0;
    frames_ = roomy_ = overAtSmallest_ = 0;
    upWait_ = kFirstUpWait;
    sinceUp_ = 1 << 20;
    upHeld_ = false;
}

void FrameBudget::Report(double seconds) {
    if (!(seconds >= 0) || !std::isfinite(seconds)) return;
    // A step starts the smoothing again from the frames drawn at it.
    smoothed_ = frames_ == 0 ? seconds : smoothed_ + (seconds - smoothed_) * kSmoothing;
    ++frames_;
    ++sinceUp_;
    const bool runsLong = smoothed_ > kBudget * kLong;
    const bool room = smoothed_ < kBudget * kRoom;
    roomy_ = room ? roomy_ + 1 : 0;
    overAtSmallest_ = runsLong && step_ >= Lowest() ? overAtSmallest_ + 1 : 0;
    // Only a step up that held counts: waiting in room for the next one is not the picture holding.
    if (upHeld_ && sinceUp_ > kHeld) {
        upWait_ = kFirstUpWait;
        upHeld_ = false;
    }
    if (frames_ < kSettle) return;
    if (runsLong && step_ < Lowest()) {
        // Taking back a step up that did not fit: the next one waits longer.
        if (sinceUp_ < kTakenBack) upWait_ = std::min(upWait_ * 2, kLongestUpWait);
        upHeld_ = false;
        ++step_;
        frames_ = roomy_ = 0;
        return;
    }
    if (room && step_ > 0 && roomy_ >= upWait_) {
        --step_;
        frames_ = roomy_ = 0;
        sinceUp_ = 0;
        upHeld_ = true;
    }
}

}  // namespace tv

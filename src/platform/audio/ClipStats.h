#pragma once
// Numbers that tell whether a clip is sane without listening to it: loudness, headroom,
// offset and the size of the jump where a loop wraps.

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

namespace tv {

struct ClipStats {
    double peak = 0.0;      // largest |sample|
    double rms = 0.0;       // root mean square
    double dc = 0.0;        // mean sample (offset)
    double seamStep = 0.0;  // |first − last|: the jump heard when the clip loops
    double maxStep = 0.0;   // largest jump between neighbouring samples inside the clip
};

inline ClipStats MeasureClip(const AudioClip& clip) {
    ClipStats s;
    const auto& x = clip.samples;
    if (x.empty()) return s;
    double sum = 0.0, squares = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        s.peak = std::max(s.peak, static_cast<double>(std::abs(x[i])));
        sum += x[i];
        squares += static_cast<double>(x[i]) * x[i];
        if (i > 0) s.maxStep = std::max(s.maxStep, static_cast<double>(std::abs(x[i] - x[i - 1])));
    }
    s.rms = std::sqrt(squares / x.size());
    s.dc = sum / x.size();
    s.seamStep = std::abs(x.front() - x.back());
    return s;
}

}  // namespace tv

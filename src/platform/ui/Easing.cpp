/*
 * Turns a tween's linear time into eased progress; time is clamped to 0..1 first, so late or early
 * callers get the end values.
 */
#include "platform/ui/Easing.h"

#include <cmath>

#include "platform/Math.h"

namespace tv {

float Evaluate(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::QuadIn:
            return t * t;
        case Ease::QuadOut:
            return t * (2.0f - t);
        case Ease::QuadInOut:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::BackOut: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
            // u runs from -1 to 0: at -1 the terms give 1 - 2.70158 + 1.70158 = 0, at 0 they leave
            // 1.
            float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        case Ease::ElasticOut: {
            if (t <= 0.0f) return 0.0f;
            // The formula would end near 1.0005 here, so the end is pinned.
            if (t >= 1.0f) return 1.0f;
            constexpr float c4 = 2.0f * Mathf::PI / 3.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * c4) + 1.0f;
        }
    }
    return t;
}

}  // namespace tv

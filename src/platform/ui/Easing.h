#pragma once
// Easing curves for interface tweens: each maps 0..1 to a progress that starts at 0 and
// ends at 1 (back and elastic curves overshoot on the way).

namespace tv {

enum class Ease { Linear, QuadIn, QuadOut, QuadInOut, BackOut, ElasticOut };

float Evaluate(Ease ease, float t);

}  // namespace tv

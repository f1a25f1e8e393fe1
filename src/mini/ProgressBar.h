#pragma once
// The HUD's way to the finish: how far the aircraft has come from where it was parked to the
// shown level's "Finish", as a bar's fill and a marker riding along it (the marker's anchors
// move from the bar's left end to its right end).

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

class Image;
class RectTransform;

class ProgressBar final : public Behaviour {
  public:
    Ref<Image> fill;
    Ref<RectTransform> marker;
    float value = 0;  // 0 parked .. 1 at the finish

    // The share of the way from `start` to `finish` that `x` has come, held to 0..1.
    static float Share(float start, float finish, float x);
    // The HUD shows as Play is pressed, with the aircraft still where it was parked.
    void OnEnable() override;
    // After the frame's moves, so the bar shows where the aircraft is now.
    void LateUpdate() override;
    void Describe(Describer& d) override;

  private:
    void Measure();
    bool measured_ = false;
    float start_ = 0, finish_ = 0;
};

}  // namespace tv

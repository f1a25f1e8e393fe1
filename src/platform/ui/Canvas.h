#pragma once
// The root of an interface: a screen-space overlay laid out at a reference size and
// scaled to the window. Everything below it is placed by RectTransforms; canvases draw
// in ascending sort order (a higher one is on top). A canvas inside another canvas adds
// nothing of its own: the outer one lays it out like any other object.

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class Canvas final : public Behaviour {
  public:
    Vector2 referenceResolution{1920, 1080};
    // 0 scales with the width, 1 with the height, between the two a blend (in log space,
    // so a window twice as wide and half as tall keeps the reference scale at 0.5).
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;
    // Off: a constant `scaleFactor` instead of following the window size.
    bool scaleWithScreenSize = true;
    float scaleFactor = 1.0f;

    // Screen pixels per canvas unit for a window of w×h pixels.
    float ScaleFor(int width, int height) const;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tv

#pragma once
// A slider: a value between `minValue` and `maxValue` set by pressing or dragging along
// its track (or by the direction keys while it has the focus). The fill rect's anchors
// and the handle's anchors follow the value; the track is the handle's parent (or the
// fill's parent, or the slider itself). `onValueChanged` runs whenever the value changes,
// also when code sets it; setting the value it already has runs nothing.

#include "platform/Event.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace tv {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider final : public Selectable {
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Event<float> onValueChanged;

    float value() const { return Constrain(value_); }
    void setValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float n);

    void Describe(Describer& d) override;
    void Start() override;
    void Refresh() override;
    bool WantsDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    bool OnMove(MoveDirection dir) override;

  private:
    float Constrain(float v) const;
    bool Horizontal() const;
    bool Reversed() const;
    void SetFromPointer(Vector2 screenPos);
    float value_ = 0.0f;
    float grabOffset_ = 0.0f;  // where on the handle it was grabbed, screen pixels
};

TV_ENUM_NAMES(SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom");

}  // namespace tv

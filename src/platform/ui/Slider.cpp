/*
 * Turns presses, drags and direction keys into a value and moves the fill and handle anchors to
 * match. Input ends in setValue, which constrains the number, updates the anchors and then reports
 * a change; SetValueWithoutNotify does the same without the event. Reading constrains too, so
 * limits changed later take effect at once, though the anchors follow only at the next Refresh.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UiLayout.h"

namespace tv {

TV_COMPONENT(Slider);

void Slider::Describe(Describer& d) {
    Selectable::Describe(d);
    d.Field("minValue", minValue);
    d.Field("maxValue", maxValue);
    d.Field("wholeNumbers", wholeNumbers);
    d.Field("direction", direction);
    d.Field("fillRect", fillRect);
    d.Field("handleRect", handleRect);
    d.Field("value", value_);
    d.Field("onValueChanged", onValueChanged);
    d.Method("SetValue", &Slider::setValue);
}

float Slider::Constrain(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN fails every ordered comparison, so it is replaced before clamping.
    if (std::isnan(v)) v = lo;
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Constrain(v);
    Refresh();
}

void Slider::setValue(float v) {
    // The old value is read constrained, as callers saw it: a stored 12 in a 0..10 range that is
    // set to 10 reports nothing.
    float old = value();
    SetValueWithoutNotify(v);
    if (value_ != old) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0.0f;
    return Mathf::InverseLerp(minValue, maxValue, value());
}

void Slider::setNormalizedValue(float n) {
    setValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(n)));
}

void Slider::Start() {
    // Brings the starting value into range and places the anchors without running the event.
    SetValueWithoutNotify(value_);
}

bool Slider::Horizontal() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
}
bool Slider::Reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

void Slider::Refresh() {
    float n = normalizedValue();
    // For RightToLeft with a normalized value of 0.3, `at` is 0.7: the handle's anchors sit there
    // and the fill spans 0.7 to 1.
    float at = Reversed() ? 1.0f - n : n;
    auto set = [this](Vector2& v, float x) { (Horizontal() ? v.x : v.y) = x; };
    if (RectTransform* fill = fillRect.get()) {
        set(fill->anchorMin, Reversed() ? at : 0.0f);
        set(fill->anchorMax, Reversed() ? 1.0f : at);
    }
    if (RectTransform* handle = handleRect.get()) {
        set(handle->anchorMin, at);
        set(handle->anchorMax, at);
    }
}

void Slider::SetFromPointer(Vector2 screenPos) {
    const SceneObject* track = &object();
    if (RectTransform* h = handleRect.get(); h && h->transform().parent())
        track = &h->transform().parent()->object();
    else if (RectTransform* f = fillRect.get(); f && f->transform().parent())
        track = &f->transform().parent()->object();
    Rect r = UiLayout::Resolve(*track).screen;
    float length = Horizontal() ? r.width : r.height;
    if (length <= 0) return;
    // With a track from x 100 to 300, a handle grabbed 6 pixels right of its centre and dragged to
    // 256 gives (156 - 6) / 200 = 0.75, so the handle does not jump when the drag begins.
    float along = (Horizontal() ? screenPos.x - r.x : screenPos.y - r.y) - grabOffset_;
    float n = Mathf::Clamp01(along / length);
    setNormalizedValue(Reversed() ? 1.0f - n : n);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    // Cleared on each press, since a press on the bare track counts from the pointer itself.
    grabOffset_ = 0.0f;
    if (RectTransform* h = handleRect.get()) {
        Rect hr = UiLayout::Resolve(h->object()).screen;
        if (hr.Contains(e.position)) {
            Vector2 c = hr.center();
            grabOffset_ = Horizontal() ? e.position.x - c.x : e.position.y - c.y;
            return;  // grabbed the handle: the value moves only when it is dragged
        }
    }
    SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    SetFromPointer(e.position);
}

bool Slider::OnMove(MoveDirection dir) {
    bool along = Horizontal() ? (dir == MoveDirection::Left || dir == MoveDirection::Right)
                              : (dir == MoveDirection::Up || dir == MoveDirection::Down);
    if (!along) return false;
    float sign = (dir == MoveDirection::Right || dir == MoveDirection::Up) ? 1.0f : -1.0f;
    // A reversed slider flips the sign, so the Right key still moves the handle right.
    if (Reversed()) sign = -sign;
    float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
    setValue(value() + sign * step);
    return true;
}

}  // namespace tv

/*
 * Moves a content rectangle behind a viewport by drag, wheel or inertia. Each input changes the
 * content's anchoredPosition and then applies ClampOffset, which compares the two screen
 * rectangles and converts the correction to content units. LateUpdate measures speed during a
 * drag, continues the glide afterwards, clamps again and reports a changed normalized position.
 * Dragging, velocity and the last position are shared between the input handlers and LateUpdate.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiSystem.h"

namespace tv {

TV_COMPONENT(ScrollRect);

namespace {
// Offset along one axis that brings [lo, lo+size] back to cover (or sit inside) the view.
float AxisOffset(float lo, float size, float viewLo, float viewSize) {
    float hi = lo + size, viewHi = viewLo + viewSize;
    // Content larger than the view must cover it: size 300 at -250 ends at 50, so a view of 0..100
    // needs +50. Smaller content must stay inside, so the tests turn round.
    if (size > viewSize) {
        if (lo > viewLo) return viewLo - lo;
        if (hi < viewHi) return viewHi - hi;
    } else {
        if (lo < viewLo) return viewLo - lo;
        if (hi > viewHi) return viewHi - hi;
    }
    return 0.0f;
}
float AxisNormalized(float lo, float size, float viewLo, float viewSize) {
    // Content that fits has no scroll range; returning here also avoids dividing by zero.
    // Otherwise size 300 at -50 in a view of 0..100 gives 50 / 200 = 0.25.
    if (size <= viewSize) return 0.0f;
    return Mathf::Clamp01((viewLo - lo) / (size - viewSize));
}
}  // namespace

void ScrollRect::Describe(Describer& d) {
    d.Field("content", content);
    d.Field("viewport", viewport);
    d.Field("horizontal", horizontal);
    d.Field("vertical", vertical);
    d.Field("movementType", movementType);
    d.Field("inertia", inertia);
    d.Field("decelerationRate", decelerationRate);
    d.Field("scrollSensitivity", scrollSensitivity);
    d.Field("onValueChanged", onValueChanged);
}

void ScrollRect::OnEnable() {
    engine().System<UiSystem>().Register(*this);
}
void ScrollRect::OnDisable() {
    if (auto* ui = engine().FindSystem<UiSystem>()) ui->Unregister(*this);
    dragging_ = false;
    velocity_ = {};
    // Makes the next LateUpdate a first one, so movement made while disabled is neither measured
    // as speed nor reported as a change.
    haveLast_ = false;
}

SceneObject& ScrollRect::viewportObject() const {
    if (RectTransform* v = viewport.get()) return v->object();
    return object();
}

// anchoredPosition is in the parent's units, so the parent's scale is used, not the content's own.
// Callers divide by the result, hence 1 in place of a zero scale or an unresolved parent.
Vector2 ScrollRect::ContentUnitScale() const {
    RectTransform* c = content.get();
    if (!c) return {1, 1};
    Transform* parent = c->transform().parent();
    if (!parent) return {1, 1};
    UiPlacement p = UiLayout::Resolve(parent->object());
    if (!p.valid()) return {1, 1};
    return {p.scale.x != 0 ? p.scale.x : 1.0f, p.scale.y != 0 ? p.scale.y : 1.0f};
}

// Returns the correction without applying it, zero when nothing needs moving. At a scale of 2,
// content 30 pixels out of place gives 15 units.
Vector2 ScrollRect::ClampOffset() const {
    RectTransform* c = content.get();
    if (!c || movementType != MovementType::Clamped) return {};
    UiPlacement cp = UiLayout::Resolve(c->object());
    UiPlacement vp = UiLayout::Resolve(viewportObject());
    if (!cp.valid() || !vp.valid()) return {};
    Vector2 s = ContentUnitScale();
    Vector2 off;
    if (horizontal) off.x = AxisOffset(cp.screen.x, cp.screen.width, vp.screen.x, vp.screen.width) / s.x;
    if (vertical) off.y = AxisOffset(cp.screen.y, cp.screen.height, vp.screen.y, vp.screen.height) / s.y;
    return off;
}

Vector2 ScrollRect::normalizedPosition() const {
    RectTransform* c = content.get();
    if (!c) return {};
    UiPlacement cp = UiLayout::Resolve(c->object());
    UiPlacement vp = UiLayout::Resolve(viewportObject());
    if (!cp.valid() || !vp.valid()) return {};
    return {AxisNormalized(cp.screen.x, cp.screen.width, vp.screen.x, vp.screen.width),
            AxisNormalized(cp.screen.y, cp.screen.height, vp.screen.y, vp.screen.height)};
}

// The inverse of normalizedPosition: n = 0 lines up the low edges (left, bottom), n = 1 the high
// ones. An axis whose content fits is left alone. Any glide is stopped so that it cannot carry the
// content off again.
void ScrollRect::setNormalizedPosition(Vector2 n) {
    RectTransform* c = content.get();
    if (!c) return;
    UiPlacement cp = UiLayout::Resolve(c->object());
    UiPlacement vp = UiLayout::Resolve(viewportObject());
    if (!cp.valid() || !vp.valid()) return;
    Vector2 s = ContentUnitScale();
    Vector2 delta;
    if (cp.screen.width > vp.screen.width) {
        float wantLo = vp.screen.x - Mathf::Clamp01(n.x) * (cp.screen.width - vp.screen.width);
        delta.x = (wantLo - cp.screen.x) / s.x;
    }
    if (cp.screen.height > vp.screen.height) {
        float wantLo = vp.screen.y - Mathf::Clamp01(n.y) * (cp.screen.height - vp.screen.height);
        delta.y = (wantLo - cp.screen.y) / s.y;
    }
    c->anchoredPosition += delta;
    velocity_ = {};
}

void ScrollRect::MoveBy(Vector2 d) {
    RectTransform* c = content.get();
    if (!c) return;
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    c->anchoredPosition += d;
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
    RectTransform* c = content.get();
    if (!c) return;
    dragging_ = true;
    velocity_ = {};
    dragStartPointer_ = e.pressPosition;  // the content follows the finger from where it went down
    dragStartContent_ = c->anchoredPosition;
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    RectTransform* c = content.get();
    if (!c || !dragging_) return;
    Vector2 s = ContentUnitScale();
    Vector2 moved = e.position - dragStartPointer_;
    // Measured from the start of the drag rather than added frame by frame, so pulling past the
    // end builds up no error: the content moves again once the pointer comes back to the matching
    // place.
    Vector2 want = dragStartContent_ + Vector2{moved.x / s.x, moved.y / s.y};
    // Going through MoveBy keeps a switched-off axis still.
    MoveBy(want - c->anchoredPosition);
    c->anchoredPosition += ClampOffset();
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
    dragging_ = false;
    // With inertia on, the velocity gathered in LateUpdate is kept and becomes the glide.
    if (!inertia) velocity_ = {};
}

void ScrollRect::OnScroll(Vector2 wheel) {
    // Wheel up shows what is above; a sideways wheel (or a vertical one on a
    // horizontal-only list) scrolls sideways.
    Vector2 d{-wheel.x, -wheel.y};
    if (!vertical && horizontal && d.x == 0) d.x = wheel.y;
    MoveBy(d * scrollSensitivity);
    if (RectTransform* c = content.get()) c->anchoredPosition += ClampOffset();
    // A wheel step replaces a running glide instead of adding to it.
    velocity_ = {};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    float dt = engine().unscaledDeltaTime();
    if (dragging_) {
        if (haveLast_ && dt > 0) {
            Vector2 now = (c->anchoredPosition - lastContent_) / dt;
            // Blending smooths out uneven pointer samples: at 60 frames a second each frame
            // contributes about a sixth.
            velocity_ = Vector2::Lerp(velocity_, now, dt * 10.0f);
        }
    } else if (inertia && velocity_.sqrMagnitude() > 0 && dt > 0) {
        MoveBy(velocity_ * dt);
        // The rate is the share of speed left after one second, whatever the frame rate: at 0.25,
        // half a second leaves half.
        velocity_ *= std::pow(decelerationRate, dt);
        if (velocity_.magnitude() < 1.0f) velocity_ = {};
    }
    Vector2 off = ClampOffset();
    // Reaching an edge stops the glide on that axis only; the other goes on.
    if (off.x != 0) velocity_.x = 0;
    if (off.y != 0) velocity_.y = 0;
    c->anchoredPosition += off;
    // Stored after clamping, so the next speed sample reflects how far the content really moved.
    lastContent_ = c->anchoredPosition;
    bool first = !haveLast_;
    haveLast_ = true;
    Vector2 n = normalizedPosition();
    if (n != lastNormalized_) {
        lastNormalized_ = n;
        // The first pass only records the position, so listeners hear of later changes, not of the
        // initial layout.
        if (!first) onValueChanged.Invoke(n);
    }
}

}  // namespace tv

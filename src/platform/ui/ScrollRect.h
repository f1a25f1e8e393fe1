#pragma once
// A scroll area: dragging inside the viewport (this object unless `viewport` names
// another) moves `content`, along the enabled axes only. Clamped movement keeps the
// content covering the viewport (or, when it is smaller, inside it). With `inertia` the
// content glides on after a drag and slows down. The viewport clips what is drawn and
// what the pointer can reach. The mouse wheel scrolls it too.

#include "platform/Event.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvents.h"

namespace tv {

enum class MovementType { Unrestricted, Clamped };

class ScrollRect final : public Behaviour, public PointerHandler {
  public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed left after one second
    float scrollSensitivity = 40.0f;  // canvas units per wheel step
    Event<Vector2> onValueChanged;

    // 0..1 per axis: (0, 0) shows the content's left and bottom edges, (1, 1) its right
    // and top edges. 0 on an axis where the content fits in the viewport.
    Vector2 normalizedPosition() const;
    void setNormalizedPosition(Vector2 p);
    Vector2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }
    SceneObject& viewportObject() const;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    bool WantsDrag() const override { return true; }
    bool WantsScroll() const override { return true; }
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void OnScroll(Vector2 wheel) override;

  private:
    // Screen pixels per unit of the content's anchored position.
    Vector2 ContentUnitScale() const;
    // The move (in anchored units) that brings the content back within the bounds.
    Vector2 ClampOffset() const;
    void MoveBy(Vector2 anchoredDelta);
    bool dragging_ = false;
    Vector2 dragStartPointer_, dragStartContent_;
    Vector2 velocity_, lastContent_;
    bool haveLast_ = false;
    Vector2 lastNormalized_;
};

TV_ENUM_NAMES(MovementType, "Unrestricted", "Clamped");

}  // namespace tv

#pragma once
// Something an interface object draws (an Image or a Text). It is also what the pointer
// hits: a graphic with `raycastTarget` on catches the pointer for its object, and the
// object's widgets (or its parents') get the events.

#include "platform/Describe.h"
#include "platform/Object.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiLayout.h"

namespace tv {

class Graphic : public Behaviour {
  public:
    Color color = Color::white();
    bool raycastTarget = true;

    void Describe(Describer& d) override;

    // Adds this graphic's commands for its placement; `tint` is the state tint of a
    // widget times the fade of every canvas group above.
    virtual void Draw(UiDrawList& out, const UiPlacement& at, Color tint) const = 0;

    // Shown or hidden without touching the hierarchy (a toggle's check mark). A hidden
    // graphic draws nothing and catches no pointer.
    bool shown() const { return shown_; }
    void SetShown(bool shown) { shown_ = shown; }

    // Set each frame by the selectable that uses this graphic as its target.
    Color stateTint() const { return stateTint_; }
    void SetStateTint(Color c) { stateTint_ = c; }

  protected:
    Graphic() = default;

  private:
    bool shown_ = true;
    Color stateTint_ = Color::white();
};

inline Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace tv

#pragma once
// Places an interface object inside its parent's rectangle (canvas units; the parent of
// the top object is the whole canvas). The anchors are fractions of the parent's rect;
// when both anchors meet, `sizeDelta` is the size, otherwise it is added to the span
// between them. `anchoredPosition` moves the `pivot` away from the point between the
// anchors that the pivot names. The object's Transform scale scales it (and everything
// below it) about the pivot; its Transform position plays no part, and its turn about z
// only turns what its Image draws (about the pivot), not the layout of its children.
//
// An object under a canvas without a RectTransform fills its parent's rect.

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class RectTransform final : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    // The rectangle in the parent's rect (canvas units, unscaled).
    Rect LocalRect(const Rect& parentRect) const;

    // Where the object is now, computed from its parent chain: in canvas units (origin at
    // the canvas's bottom-left corner) and in screen pixels. Empty when no canvas is above.
    Rect canvasRect() const;
    Rect screenRect() const;

    // Fills the parent (anchors 0..1, no size or offset).
    void Stretch();

    void Describe(Describer& d) override;
};

}  // namespace tv

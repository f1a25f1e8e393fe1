#pragma once
// Marks an interface object (a dialog's box) that the rectangle banner must leave in view.
// While a marked object is shown, the house ad screen keeps the rectangle banner in its
// bottom-left corner only as far as it clears every marked box: at its standard size when
// it fits beside them, else smaller (never under half size), to their left or below them,
// and not at all when even that does not fit. Dialogs therefore stay centred at every
// window shape, and the banner takes the room that is left.
//
//   {"name": "Box", "components": [{"type": "RectTransform", "sizeDelta": [900, 520]},
//     {"type": "Image", "color": "#14263D"}, {"type": "BannerKeepOut"}]}

#include <optional>
#include <vector>

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class BannerKeepOut final : public Component {
  public:
    void Describe(Describer&) override {}
};

namespace RectBannerRule {
// Space kept between the banner and a box, in canvas units.
inline constexpr float kGap = 24.0f;
// The smallest share of its standard size the banner is drawn at.
inline constexpr float kSmallest = 0.5f;

// Where the rectangle banner goes on a canvas of `canvas` units (origin bottom-left) with
// the boxes `keepOut` (canvas units) shown: its rect in the bottom-left corner, or nothing
// when it cannot be drawn without covering one of them.
std::optional<Rect> Place(Vector2 canvas, Vector2 standard, const std::vector<Rect>& keepOut);
}  // namespace RectBannerRule

}  // namespace tv

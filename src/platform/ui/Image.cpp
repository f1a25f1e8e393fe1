/*
 * Turns an image's settings into at most one draw command per Draw call. A horizontal or vertical
 * fill cuts the rectangle and its texture coordinates together, while a radial fill leaves both
 * whole and passes its amount, origin and direction on in the command. Describe hands out the raw
 * fill field, so the amount is clamped on reading as well as in the setter.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace tv {

TV_COMPONENT(Image);

namespace {
// NaN becomes 0 here because it would fail the `amount <= 0.0f` test in Draw and go on into the
// rectangle.
float Clamped(float v) {
    return std::isnan(v) ? 0.0f : Mathf::Clamp01(v);
}
}  // namespace

float Image::fillAmount() const {
    return Clamped(fillAmount_);
}
void Image::setFillAmount(float amount) {
    fillAmount_ = Clamped(amount);
}

void Image::Describe(Describer& d) {
    Graphic::Describe(d);
    d.Field("sprite", sprite);
    d.Field("rounded", rounded);
    d.Field("imageType", type);  // "type" names the component in scene files
    d.Field("fillMethod", fillMethod);
    d.Field("fillOrigin", fillOrigin);
    d.Field("fillClockwise", fillClockwise);
    d.Field("fillAmount", fillAmount_);
}

void Image::Draw(UiDrawList& out, const UiPlacement& at, Color tint) const {
    const Color shown = Multiply(color, tint);
    float pixels = std::min(std::fabs(at.scale.x), std::fabs(at.scale.y));
    float amount = type == ImageType::Filled ? fillAmount() : 1.0f;
    // Leaves before `out.Add()`, so an empty or fully faded image adds no command.
    if (amount <= 0.0f || shown.a <= 0.0f) return;
    UiDrawCommand& c = out.Add();
    c.rect = at.screen;
    c.color = shown;
    c.texture = sprite;
    if (type == ImageType::Filled && amount < 1.0f) {
        Rect& r = c.rect;
        switch (fillMethod) {
            case FillMethod::Horizontal:
                if (fillOrigin == 1) {
                    // Needs the full width, so it comes before the width is cut: 200 wide at 0.25
                    // moves x by 150, then leaves 50, with the texture starting at 0.75.
                    r.x += r.width * (1.0f - amount);
                    c.uv = {1.0f - amount, 0, amount, 1};
                } else {
                    c.uv = {0, 0, amount, 1};
                }
                r.width *= amount;
                break;
            case FillMethod::Vertical:
                if (fillOrigin == 1) {
                    r.y += r.height * (1.0f - amount);
                    c.uv = {0, 1.0f - amount, 1, amount};
                } else {
                    c.uv = {0, 0, 1, amount};
                }
                r.height *= amount;
                break;
            case FillMethod::Radial360:
                c.radialAmount = amount;
                c.radialOrigin = std::clamp(fillOrigin, 0, 3);
                c.radialClockwise = fillClockwise;
                break;
        }
    }
    // Measured on the cut rectangle: a 40 pixel radius on a bar cut to 50 by 100 becomes 25.
    c.radius = std::min(std::max(0.0f, rounded * pixels), 0.5f * std::min(c.rect.width, c.rect.height));
    // A turn about the screen's axis (a needle on a dial) turns the drawing about the pivot.
    // (Its twist about z, so a tilt about x or y, which a flat panel cannot show, is left out.)
    Quaternion q = object().transform().localRotation();
    // q and -q are the same turn but can come out 360 degrees apart; the remainder brings 270 to
    // -90.
    float turn = std::remainder(2.0f * std::atan2(q.z, q.w) * Mathf::Rad2Deg, 360.0f);
    if (std::fabs(turn) > 1e-3f) {
        const RectTransform* rt = GetComponent<RectTransform>();
        Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
        c.rotation = turn;
        // Taken from the uncut rectangle, so the turning point stays put as the fill changes.
        c.pivot = {at.screen.x + pivot.x * at.screen.width, at.screen.y + pivot.y * at.screen.height};
    }
    c.kind = (sprite.empty() && c.radialAmount >= 1.0f) ? UiDrawKind::Rect : UiDrawKind::Image;
}

}  // namespace tv

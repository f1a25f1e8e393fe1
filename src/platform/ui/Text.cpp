/*
 * Turns a label into one text command, with sizes and offsets scaled from canvas units to the
 * screen. Awake repairs an unknown font or a size below 1 in place, and Draw copies the font and
 * size without checking them again.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/Log.h"

namespace tv {

TV_COMPONENT(Text);

void Text::Describe(Describer& d) {
    Graphic::Describe(d);
    d.Field("text", text);
    d.Field("font", font);
    d.Field("fontSize", fontSize);
    d.Field("alignment", alignment);
    d.Field("wrap", wrap);
    d.Field("lineSpacing", lineSpacing);
    d.Field("outlineColor", outlineColor);
    d.Field("outlineDistance", outlineDistance);
    d.Field("shadowColor", shadowColor);
    d.Field("shadowDistance", shadowDistance);
}

void Text::Awake() {
    if (font != kRegular && font != kBold) {
        Log::Warningf("Text on \"{}\": there is no font \"{}\"; using {}.", transform().Path(), font,
                      kRegular);
        font = kRegular;
    }
    if (fontSize < 1) {
        Log::Warningf("Text on \"{}\": font size {} is too small; using 1.", transform().Path(), fontSize);
        fontSize = 1;
    }
}

void Text::Draw(UiDrawList& out, const UiPlacement& at, Color tint) const {
    if (text.empty()) return;
    const Color shown = Multiply(color, tint);
    // Tests the text's own alpha, so a label with clear text draws no outline or shadow either.
    if (shown.a <= 0.0f) return;
    UiDrawCommand& c = out.Add();
    c.kind = UiDrawKind::Text;
    c.rect = at.screen;
    c.color = shown;
    c.text = text;
    c.font = font;
    // Height alone sets the size: 32 at a y scale of 1.5 gives 48, and a mirrored label still gets
    // a positive size.
    c.fontSize = static_cast<float>(fontSize) * std::fabs(at.scale.y);
    c.alignment = alignment;
    c.wrap = wrap;
    c.lineSpacing = lineSpacing;
    // Takes only the tint's alpha, so the outline fades with its panel but keeps its hue under a
    // state tint: alpha 0.8 at a fade of 0.5 gives 0.4.
    c.outlineColor = Color{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * tint.a};
    c.outlineOffset = {outlineDistance.x * at.scale.x, outlineDistance.y * at.scale.y};
    c.shadowColor = Color{shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * tint.a};
    c.shadowOffset = {shadowDistance.x * at.scale.x, shadowDistance.y * at.scale.y};
}

}  // namespace tv

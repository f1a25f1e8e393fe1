#pragma once
// A text label: bold or regular DejaVu type, sized in canvas units, placed in its
// rectangle by one of nine alignments, optionally wrapped, outlined and shadowed.

#include <string>

#include "platform/ui/Graphic.h"

namespace tv {

class Text final : public Graphic {
  public:
    static constexpr const char* kRegular = "DejaVuSans";
    static constexpr const char* kBold = "DejaVuSans-Bold";

    std::string text;
    std::string font = kRegular;
    int fontSize = 32;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;
    Color outlineColor = Color::clear();  // alpha 0: no outline
    Vector2 outlineDistance{2, 2};
    Color shadowColor = Color::clear();  // alpha 0: no shadow
    Vector2 shadowDistance{2, -2};

    Text() { raycastTarget = false; }  // a label lets the pointer through to its widget

    void Describe(Describer& d) override;
    void Awake() override;
    void Draw(UiDrawList& out, const UiPlacement& at, Color tint) const override;
};

}  // namespace tv

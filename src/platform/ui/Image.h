#pragma once
// A coloured panel, optionally textured and with rounded corners, that can show only a
// part of itself (a fill bar or a radial timer).

#include <string>

#include "platform/ui/Graphic.h"

namespace tv {

enum class ImageType { Simple, Filled };
// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
// Radial360 0 bottom, 1 right, 2 top, 3 left.
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
  public:
    std::string sprite;                  // texture name; empty: plain colour
    float rounded = 0;                   // corner radius in canvas units
    ImageType type = ImageType::Simple;  // "imageType" in scene files
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;

    // 0..1; values outside (or not a number) are clamped when set and when read.
    float fillAmount() const;
    void setFillAmount(float amount);

    void Describe(Describer& d) override;
    void Draw(UiDrawList& out, const UiPlacement& at, Color tint) const override;

  private:
    float fillAmount_ = 1.0f;
};

TV_ENUM_NAMES(ImageType, "Simple", "Filled");
TV_ENUM_NAMES(FillMethod, "Horizontal", "Vertical", "Radial360");

}  // namespace tv

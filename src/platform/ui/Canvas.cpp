/*
 * Works out the canvas's pixel scale, fixed or following the window, and keeps the canvas
 * registered with the UiSystem while it is enabled.
 */
#include "platform/ui/Canvas.h"

#include "platform/Engine.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiSystem.h"

namespace tv {

TV_COMPONENT(Canvas);

float Canvas::ScaleFor(int width, int height) const {
    // A constant factor of zero or below counts as 1, so this branch cannot collapse or mirror the
    // interface.
    if (!scaleWithScreenSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    return UiLayout::ScaleWithScreen(referenceResolution, matchWidthOrHeight, width, height);
}

void Canvas::Describe(Describer& d) {
    d.Field("referenceResolution", referenceResolution);
    d.Field("matchWidthOrHeight", matchWidthOrHeight);
    d.Field("sortOrder", sortOrder);
    d.Field("scaleWithScreenSize", scaleWithScreenSize);
    d.Field("scaleFactor", scaleFactor);
}

void Canvas::OnEnable() {
    engine().System<UiSystem>().Register(*this);
}
void Canvas::OnDisable() {
    if (auto* ui = engine().FindSystem<UiSystem>()) ui->Unregister(*this);
}

}  // namespace tv

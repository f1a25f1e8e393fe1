#pragma once
// Fades a whole panel and switches off its widgets: `alpha` multiplies every colour
// below this object, `interactable` off makes every selectable below it inert, and
// `blocksRaycasts` off lets the pointer pass through everything below it.

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class CanvasGroup final : public Behaviour {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    void Describe(Describer& d) override;
};

}  // namespace tv

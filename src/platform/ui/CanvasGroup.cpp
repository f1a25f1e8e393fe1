/*
 * Exposes the group's settings under their scene-file names; the effects are applied elsewhere.
 */
#include "platform/ui/CanvasGroup.h"

namespace tv {

TV_COMPONENT(CanvasGroup);

void CanvasGroup::Describe(Describer& d) {
    d.Field("alpha", alpha);
    d.Field("interactable", interactable);
    d.Field("blocksRaycasts", blocksRaycasts);
}

}  // namespace tv

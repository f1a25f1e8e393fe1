/*
 * Puts the hint away by deactivating its object, not destroying it, so it can be shown again.
 */
#include "menu/TutorialHint.h"

namespace tv {

void TutorialHint::Dismiss() {
    object().SetActive(false);
}

void TutorialHint::Describe(Describer& d) {
    d.Method("Dismiss", &TutorialHint::Dismiss);
}

TV_COMPONENT(TutorialHint);

}  // namespace tv

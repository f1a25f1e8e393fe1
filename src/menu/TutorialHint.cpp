/*
 * Stores a hint's dismissal as 1 under a key made from its scene object's name and reads it back.
 * Hints with the same name therefore share one dismissal, and a renamed hint shows as not
 * dismissed.
 */
#include "menu/TutorialHint.h"

#include "foundation/StoredKeys.h"
#include "platform/Prefs.h"

namespace tv {

void TutorialHint::Dismiss() {
    Prefs::SetInt(Keys::HintDismissed(object().name), 1);
    object().SetActive(false);
}

bool TutorialHint::dismissed() const {
    return Prefs::GetInt(Keys::HintDismissed(object().name)) == 1;
}

void TutorialHint::Describe(Describer& d) {
    d.Method("Dismiss", &TutorialHint::Dismiss);
    d.Property("dismissed", &TutorialHint::dismissed);
}

TV_COMPONENT(TutorialHint);

}  // namespace tv

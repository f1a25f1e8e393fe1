/*
 * Describes Off by name, so that a call by that name can deactivate the object.
 */
#include "simulator/landingCutSceneFalse.h"

namespace tv {

TV_COMPONENT(landingCutSceneFalse);

void landingCutSceneFalse::Describe(Describer& d) {
    d.Method("Off", &landingCutSceneFalse::Off);
}

void landingCutSceneFalse::Off() {
    object().SetActive(false);
}

}  // namespace tv

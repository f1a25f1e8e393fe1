#include "mini/PickupController.h"

#include <cmath>

namespace tv {

TV_COMPONENT(PickupController);

void PickupController::Describe(Describer& d) {
    d.Field("PickupValue", PickupValue);
    d.Field("minMaxTime", minMaxTime);
    d.Field("height", height);
    d.Field("timePeriod", timePeriod);
    d.Field("startPos", startPos);
    d.Field("timeSinceStart", timeSinceStart);
    d.Method("GetValue", &PickupController::GetValue);
}

int PickupController::GetValue() {
    object().SetActive(false);
    return PickupValue;
}

void PickupController::OnEnable() {
    timePeriod = Random::Range(minMaxTime.x, minMaxTime.y);
    startPos = transform().position();
}

void PickupController::Update() {
    Vector3 p = transform().position();
    // A period of zero would divide by zero: such a pickup stays at the middle of its path.
    float phase = timePeriod > 0 ? 2 * Mathf::PI / timePeriod * timeSinceStart : 0;
    transform().setPosition({p.x, startPos.y + height + height * std::sin(phase), p.z});
    timeSinceStart += Time::deltaTime();
}

}  // namespace tv

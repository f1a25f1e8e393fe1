/*
 * Moves the bird by speed times frame time, so its pace does not depend on the frame rate. Start
 * caches the transform before the first Update needs it.
 */
#include "mini/DuckController.h"

namespace tv {

TV_COMPONENT(DuckController);

void DuckController::Describe(Describer& d) {
    d.Field("SpeedRange", SpeedRange);
    d.Field("speed", speed);
}

void DuckController::OnEnable() {
    speed = Random::Range(SpeedRange.x, SpeedRange.y);
}

void DuckController::Start() {
    thisTrans = &transform();
}

void DuckController::Update() {
    thisTrans->Translate({-speed * Time::deltaTime(), 0, 0});
}

}  // namespace tv

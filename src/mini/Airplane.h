#pragma once
// One plane type of the mini mode: the aircraft template and its four numbers. A plain
// record held in `GameController::planeList` and copied into each aircraft.

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

struct Airplane {
    Ref<SceneObject> GO;  // the aircraft template (carries PlayerController)
    int maxBombs = 0;     // bombs at start, and the ceiling for bomb pickups
    float maxHealth = 0;  // health at start, and its ceiling
    float shootRate = 0;  // least seconds between two gun shots
    float speed = 0;      // forward speed, world units per second

    void Describe(Describer& d) {
        d.Field("GO", GO);
        d.Field("maxBombs", maxBombs);
        d.Field("maxHealth", maxHealth);
        d.Field("shootRate", shootRate);
        d.Field("speed", speed);
    }
};

}  // namespace tv

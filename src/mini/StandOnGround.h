#pragma once
// Puts its object on the ground when it is created: it moves straight down (or up) until
// the lowest of its colliders rests on the ground line. Buildings carry it, so one placed
// in a level and one the controller spawns in the air (at a height of 0 to 30) both stand
// on the land rather than hang in the sky.

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

class StandOnGround final : public Behaviour {
  public:
    float groundY = -340;  // the top of the land tiles' ground

    void Awake() override;
    void Describe(Describer& d) override;

    // How far below its object's position its colliders reach (their lowest point), at the
    // object's present scale; 0 without colliders.
    static float Depth(const SceneObject& o);
};

}  // namespace tv

#pragma once
// Turns a picture to point where its body is going, for looks only: a falling bomb noses
// down, a bullet points along its flight. It sits on a child, so the body's own rotation
// (which the physics keeps) is left alone.

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

class FaceVelocity final : public Behaviour {
  public:
    // Slower than this (units a second) the picture keeps the way it last pointed.
    float minSpeed = 20;

    void LateUpdate() override;
    void Describe(Describer& d) override;
};

}  // namespace tv

#pragma once
// A bird: flies along its own −x at a speed drawn when it is enabled.

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

class DuckController final : public Behaviour {
  public:
    Vector2 SpeedRange;
    Ref<Transform> thisTrans;
    float speed = 0;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void Describe(Describer& d) override;
};

}  // namespace tv

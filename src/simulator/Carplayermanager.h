#pragma once
// The parking vehicle's goal: 6 s after the drive starts its cut-scene shows; at the
// trigger tagged "win" the vehicle stops, the pre-complete panel follows 1 s later and
// the level completes 4 s after that.

#include "platform/Coroutine.h"
#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class Carplayermanager : public Behaviour {
  public:
    Ref<SceneObject> cutscene;

    void Describe(Describer& d) override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void CutScene();

  private:
    Coroutine destroy();
};

}  // namespace tv

#pragma once
// Rides on the "completeCameraObj" made at a goal flight: keeps its camera turned toward
// the player, shows the pre-complete panel after the level's wait (2 s, or 6 s on levels
// that may end with a landing or water cut-scene), completes the level 4 s later and
// removes itself.

#include "platform/Coroutine.h"
#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class helping_function_myScript : public Behaviour {
  public:
    // 6 s for these stored levels, 2 s for the others.
    static bool LongWait(int storedLevel);

    void Describe(Describer& d) override;
    void Start() override;
    void LateUpdate() override;

    float completionWait() const { return comTime.seconds; }

  private:
    bool OnCameraObject() const;
    Coroutine destroyMySelf();

    Ref<Transform> targetPlayer;
    WaitForSeconds zeroPointOne{0.1f};
    WaitForSeconds comTime{2.0f};
};

}  // namespace tv

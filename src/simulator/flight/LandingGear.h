#pragma once
// Lowers the gear near the runway at low altitude and raises it away from it; after the
// first four seconds each change also plays the tyre sound, and shows the wheel close-up
// when the plane has one (the career's planes have none: a picture over the flight display
// flashing at every gear change read as a fault, not as a view).

#include <memory>

#include "platform/Describe.h"
#include "platform/Object.h"
#include "platform/audio/AudioClip.h"

namespace tv {

class Animator;
class AudioSource;
class AeroplaneController;
class Rigidbody;

class LandingGear : public Behaviour {
  public:
    enum class GearState { Open = -1, Close = 1 };

    // Gear changes only count with the runway this close (or, to raise it, this far).
    static constexpr float kRunwayRange = 3000.0f;
    static constexpr float kQuietSeconds = 4.0f;

    float openAtAltitude = 40.0f;
    float closeAtAltitude = 40.0f;
    GearState m_State = GearState::Open;
    Ref<Animator> m_Animator;
    Ref<Rigidbody> m_Rigidbody;
    Ref<AeroplaneController> m_Plane;
    Ref<SceneObject> tyreOpenCamera;
    Ref<AudioSource> audioSource;
    std::shared_ptr<AudioClip> tyreOpenClip;
    Ref<Transform> runwayLanding;
    float timeForLevelStart = 0.0f;

    int StateValue() const { return static_cast<int>(m_State); }

    void Describe(Describer& d) override;
    void Start() override;
    void OnEnable() override;
    void Update() override;

  private:
    void Announce();
};

}  // namespace tv

#pragma once
// Base of the camera rigs: follows a target transform in the physics step, after every
// frame or only when asked, and re-acquires the object tagged "CameraFollowObject".

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class Rigidbody;

class AbstractTargetFollower : public Behaviour {
  public:
    enum class UpdateType { FixedUpdate = 0, LateUpdate = 1, ManualUpdate = 2 };

    Ref<Transform> m_Target;
    bool m_AutoTargetPlayer = true;
    UpdateType m_UpdateType = UpdateType::FixedUpdate;
    Ref<Rigidbody> targetRigidbody;

    static Ref<AbstractTargetFollower> instance;

    virtual void SetTarget(Transform* newTransform) { m_Target = newTransform; }
    Transform* Target() const { return m_Target.get(); }
    void FindAndTargetPlayer();
    // Follows once now, when the update type is ManualUpdate.
    void ManualUpdate();

    void Describe(Describer& d) override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

  protected:
    virtual void FollowTarget(float deltaTime) = 0;
    void Tick(UpdateType slot);
};

TV_ENUM_NAMES(AbstractTargetFollower::UpdateType, "FixedUpdate", "LateUpdate", "ManualUpdate");

}  // namespace tv

#pragma once
// A rigid body: mass, drags, gravity, freezes and forces, moved by the physics world every
// fixed step. Its colliders are the solid colliders on its object and on children without
// a rigid body of their own.
//
// Drag is the game's own: after each step v *= max(0, 1 - drag * dt), for the linear and
// the angular velocity, so a drag of 50 or more stops the body at the 0.02 s step.
// Forces and torques are world-space and act during the next step. A kinematic body
// follows its transform (and pushes dynamic bodies on the way); a dynamic body whose
// transform the game moves directly jumps there and keeps its velocity.

#include <vector>

#include "platform/Engine.h"

namespace tv {

class PhysicsWorld;
namespace physics_detail {
struct RbEntry;
struct WorldImpl;
}  // namespace physics_detail

// Freeze flags, per world axis. Values are those scene files use as numbers.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<int>(a) &
                                             static_cast<int>(RigidbodyConstraints::FreezeAll));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

enum class ForceMode : int {
    Force = 0,           // continuous, in newtons (mass matters)
    Impulse = 1,         // at once, in newton-seconds (mass matters)
    VelocityChange = 2,  // at once, ignoring mass
    Acceleration = 5,    // continuous, ignoring mass
};

class Rigidbody final : public Behaviour {
  public:
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    // Radians per second; the angular velocity is clamped to it after every step.
    float maxAngularVelocity = 7.0f;

    ~Rigidbody() override;

    // World-space velocity of the body's transform origin's frame (metres per second).
    Vector3 velocity() const;
    void setVelocity(Vector3 v);
    // World-space, radians per second.
    Vector3 angularVelocity() const;
    void setAngularVelocity(Vector3 w);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // A force at a world point: also turns the body about its centre of mass.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);

    // The transform's world pose. Setting it moves the body there at the next step.
    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    // A kinematic body travels to the pose during the next step (pushing what is in the way);
    // a dynamic body jumps there.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    // Local to the transform (not scaled). Computed from the colliders unless set.
    Vector3 centerOfMass() const;
    void setCenterOfMass(Vector3 local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Velocity of the body at a world point (includes its turning).
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    PhysicsWorld* world() const { return world_; }

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsWorld;
    friend struct physics_detail::WorldImpl;
    void Unregister();
    bool Finite(Vector3 v, const char* what) const;

    PhysicsWorld* world_ = nullptr;
    physics_detail::RbEntry* entry_ = nullptr;
    // Velocities while there is no Bullet body (disabled, or not built yet).
    Vector3 velocity_;
    Vector3 angularVelocity_;
    // What the game asked for since the last step.
    Vector3 force_, torque_, impulse_, angularImpulse_, deltaV_, deltaW_;
    bool hasMovePosition_ = false, hasMoveRotation_ = false;
    Vector3 movePosition_;
    Quaternion moveRotation_;
    bool customCenterOfMass_ = false;
    Vector3 centerOfMass_;
    bool sleepRequested_ = false;
};

// Freeze flags in scene files: a number, a flag name, or a list of flag names.
template <>
struct Codec<RigidbodyConstraints> {
    static bool Load(const Json& j, RigidbodyConstraints& v, LoadContext& c);
    static Json Save(const RigidbodyConstraints& v);
    static void Copy(const RigidbodyConstraints& s, RigidbodyConstraints& d, const CopyContext&) { d = s; }
};

}  // namespace tv

#pragma once
// A 2D rigid body: dynamic (moved by forces, gravity and contacts), kinematic (moved by the
// game: its transform, its velocity or MovePosition) or static. Its colliders are the
// 2D colliders on its object and on children without a rigid body of their own.
//
// Everything is in the game's world units (positions, velocities, forces) and degrees
// (rotation, angular velocity); the world converts to the physics library's metres.
// Drag is the game's own, as in 3D: after each step v *= max(0, 1 - drag * dt).
// Forces and impulses act during the next fixed step. Setting the transform of any body
// moves it there at the next step (a jump, keeping its velocity); MovePosition carries a
// kinematic body there during the step, pushing dynamic bodies on the way.

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

class PhysicsWorld2D;
namespace physics2d_detail {
struct BodyEntry;
struct World2DImpl;
}  // namespace physics2d_detail

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
TV_ENUM_NAMES(RigidbodyType2D, "Dynamic", "Kinematic", "Static");

enum class ForceMode2D {
    Force = 0,    // continuous, mass × units / s²
    Impulse = 1,  // at once, mass × units / s
};
TV_ENUM_NAMES(ForceMode2D, "Force", "Impulse");

class Rigidbody2D final : public Behaviour {
  public:
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    // Multiplies the world's gravity for this body (0: it floats).
    float gravityScale = 1.0f;
    bool freezeRotation = false;

    ~Rigidbody2D() override;

    bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
    // Off makes a kinematic body dynamic (the usual switch when something starts to fall).
    void setIsKinematic(bool on);

    // World units per second.
    Vector2 velocity() const;
    void setVelocity(Vector2 v);
    // Degrees per second, counter-clockwise positive (as the camera sees it).
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);

    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    // The transform's position in the plane, and its rotation about the view axis in degrees.
    Vector2 position() const;
    float rotation() const;
    void MovePosition(Vector2 p);
    void MoveRotation(float degrees);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    bool IsAwake() const { return !IsSleeping(); }

    PhysicsWorld2D* world() const { return world_; }

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsWorld2D;
    friend struct physics2d_detail::World2DImpl;
    void Unregister();
    bool Finite(Vector2 v, const char* what) const;
    bool Finite(float f, const char* what) const;

    PhysicsWorld2D* world_ = nullptr;
    physics2d_detail::BodyEntry* entry_ = nullptr;
    // Velocities while there is no Box2D body (disabled, or inactive).
    Vector2 velocity_;
    float angularVelocity_ = 0;
    // What the game asked for since the last step.
    Vector2 force_, impulse_;
    float torque_ = 0, angularImpulse_ = 0;
    bool hasMovePosition_ = false, hasMoveRotation_ = false;
    Vector2 movePosition_;
    float moveRotation_ = 0;
};

}  // namespace tv

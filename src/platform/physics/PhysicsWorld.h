#pragma once
// The 3D physics world of one engine, on Bullet. Created on demand with
// `engine.System<PhysicsWorld>()` (the physics components do it when they are enabled).
//
// Every fixed step (0.02 s) it: takes in colliders and bodies that changed; moves kinematic
// bodies and static colliders to their transforms and dynamic bodies that the game moved
// directly; hands over the forces and torques of the step; steps Bullet once; writes the
// dynamic bodies' poses back into their transforms and applies the game's drag; then
// reports trigger and collision entries and exits, once per pair, to every enabled
// behaviour on the objects of both colliders and of their rigid bodies.
//
// A pair is two Bullet objects: a rigid body with all its solid colliders counts as one,
// every static collider and every trigger as one each. Trigger pairs report
// OnTriggerEnter/OnTriggerExit; solid pairs where at least one body is dynamic report
// OnCollisionEnter/OnCollisionExit. A collider that is disabled, deactivated or destroyed
// while touching reports no exit.

#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/physics/Physics.h"

namespace tv {

class Rigidbody;
class Collider;
namespace physics_detail {
struct WorldImpl;
}

class PhysicsWorld final : public EngineSystem {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    void FixedStep(float dt) override;
    void BeforeSceneActivated(const std::string& name) override;

    Vector3 gravity() const;
    void setGravity(Vector3 g);
    bool queriesHitTriggers = false;

    // `ignored`: a rigid body the ray passes through, with all that moves with it.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* hit, int layerMask,
                 QueryTriggerInteraction triggers, const Rigidbody* ignored = nullptr);
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                       QueryTriggerInteraction triggers);
    // Into `out` (emptied first), keeping its room.
    void RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                    QueryTriggerInteraction triggers, std::vector<RaycastHit>& out);
    std::vector<Collider*> OverlapSphere(Vector3 position, float radius, int layerMask,
                                         QueryTriggerInteraction triggers);

    // Bullet objects in the world (for tests and benchmarks).
    int objectCount() const;
    int rigidbodyCount() const;
    int colliderCount() const;

    // Called by the components when they are enabled and disabled.
    void Add(Rigidbody& rb);
    void Remove(Rigidbody& rb);
    void Add(Collider& c);
    void Remove(Collider& c);

  private:
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace tv

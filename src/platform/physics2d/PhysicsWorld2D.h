#pragma once
// The 2D physics world of one engine, on Box2D. Created on demand with
// `engine.System<PhysicsWorld2D>()` (the 2D physics components do it when enabled). The
// step is in PhysicsWorld2D.cpp, the pairs and their reports in PhysicsReports2D.cpp, the
// rays and overlaps in PhysicsQueries2D.cpp.
//
// The game's world is measured in its own units (a land tile of the mini mode is about
// 2048 across); the world hands Box2D metres at a fixed scale and converts every number
// back, so nothing outside this folder sees the scale.
//
// Every fixed step (0.02 s of scaled time) it: takes in colliders and bodies that changed
// (new shapes, a trigger made solid, a kinematic body made dynamic); moves static and
// kinematic bodies to their transforms and dynamic bodies that the game moved directly;
// hands over the forces of the step; steps Box2D once; writes the dynamic bodies' poses
// back into their transforms and applies the game's drag; then reports trigger and
// collision entries and exits, once per pair of colliders, to every enabled behaviour on
// the objects of both colliders and of their rigid bodies.
//
// Trigger pairs (one side a trigger) report when at least one side has a dynamic or
// kinematic rigid body, so a kinematic trigger meets static and kinematic shapes too;
// solid pairs report collisions when at least one side is dynamic. A collider that is
// disabled, deactivated or destroyed while touching reports no exit.
//
// A kinematic body made only of triggers that has no velocity of its own in a step (the
// game may move its transform) rests in Box2D for that step while every dynamic body is
// awake: it changes nothing there, and to the game it is awake all the same.

#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/physics2d/Physics2D.h"

namespace tv {

class Rigidbody2D;
class Collider2D;
namespace physics2d_detail {
struct World2DImpl;
}

class PhysicsWorld2D final : public EngineSystem {
  public:
    explicit PhysicsWorld2D(Engine& engine);
    ~PhysicsWorld2D() override;

    void FixedStep(float dt) override;

    Vector2 gravity() const;
    void setGravity(Vector2 g);
    bool queriesHitTriggers = true;

    std::vector<RaycastHit2D> Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask,
                                      bool all);
    std::vector<Collider2D*> OverlapPoint(Vector2 point, int layerMask);
    std::vector<Collider2D*> OverlapCircle(Vector2 center, float radius, int layerMask);
    std::vector<Collider2D*> OverlapBox(Vector2 center, Vector2 size, float angle, int layerMask);

    // Counts, for tests and benchmarks.
    int bodyCount() const;  // Box2D bodies, the static ones of lone colliders included
    int rigidbodyCount() const;
    int colliderCount() const;
    int touchingPairCount() const;

    // Called by the components when they are enabled and disabled.
    void Add(Rigidbody2D& rb);
    void Remove(Rigidbody2D& rb);
    void Add(Collider2D& c);
    void Remove(Collider2D& c);

  private:
    friend class Collider2D;
    std::unique_ptr<physics2d_detail::World2DImpl> impl_;
};

}  // namespace tv

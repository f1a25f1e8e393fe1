#pragma once
// Colliders of the 2D world: solid or trigger shapes in the plane of the view (x right,
// y up). A collider moves with the 2D rigid body on its own object or on the nearest
// parent; one with no rigid body above it is static (moving its transform moves it).
//
// Shape fields may be changed at any time, `isTrigger` too; the world picks the change
// up at its next step. A switch between trigger and solid keeps the pairs it is in: a
// trigger pair that becomes a collision reports the trigger's exit and the collision's
// entry, and a pair that stays a trigger pair reports nothing new.

#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace tv {

class Rigidbody2D;
class PhysicsWorld2D;
namespace physics2d_detail {
struct ShapeSet;
struct Frame2D;
struct ColEntry;
struct World2DImpl;
}  // namespace physics2d_detail

class Collider2D : public Behaviour {
  public:
    // A trigger reports entries and exits but pushes nothing.
    bool isTrigger = false;
    // Centre of the shape from the transform, in the transform's space (scaled by it).
    Vector2 offset;

    ~Collider2D() override;

    // The rigid body this collider moves with, or null for a static collider.
    Rigidbody2D* attachedRigidbody() const;
    // Does the shape, as of the last physics step, contain this world point?
    bool OverlapPoint(Vector2 point) const;
    // The world this collider is registered with (null while disabled or inactive).
    PhysicsWorld2D* world() const { return world_; }

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    Collider2D() = default;

    // Numbers whose change means the shape must be built again (the world adds the placement).
    virtual void AppendShapeKey(std::vector<float>& key) const = 0;
    // Whether the shape numbers are still `key` (the first `n` numbers AppendShapeKey gave).
    virtual bool SameShapeKey(const float* key, std::size_t n) const = 0;
    // The shape in its body's frame; null with `error` set when it cannot be made.
    virtual std::unique_ptr<physics2d_detail::ShapeSet> BuildShapes(const physics2d_detail::Frame2D& frame,
                                                                    std::string& error) const = 0;

  private:
    friend class PhysicsWorld2D;
    friend struct physics2d_detail::World2DImpl;
    PhysicsWorld2D* world_ = nullptr;
    physics2d_detail::ColEntry* entry_ = nullptr;
};

}  // namespace tv

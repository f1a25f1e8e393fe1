#pragma once
// Rays against the plain shapes (box, sphere, capsule), met where they truly meet them.
//
// Bullet tests a ray against any convex shape by casting a point at it and closing in by
// steps, which stops within a few centimetres of the surface, and costs the longest part of
// a ray that meets a runway or a tree. A box, a sphere and a capsule have an exact answer a
// few lines long: where the ray enters the shape, and the shape's normal there. A ray that
// starts inside one meets nothing, as a player's eye inside a box sees nothing of it.
//
// Reported to the callback as Bullet's own test reports a convex hit: the collision object,
// no shape part, the normal in world space.

#include "platform/physics/PhysicsInternal.h"

namespace tv::physics_detail {

// The entry of the segment from -> to (in the shape's frame, its centre at the origin) into
// the shape: its fraction of the segment and the outward normal there. False when the
// segment does not enter the shape (it misses, stops short or starts inside).
bool EnterBox(const btVector3& half, const btVector3& from, const btVector3& to, float& fraction,
              btVector3& normal);
bool EnterSphere(float radius, const btVector3& from, const btVector3& to, float& fraction,
                 btVector3& normal);
// A capsule along `axis` (0 x, 1 y, 2 z): a straight part of half length `halfHeight` with
// half spheres of `radius` at its ends.
bool EnterCapsule(int axis, float radius, float halfHeight, const btVector3& from, const btVector3& to,
                  float& fraction, btVector3& normal);

// Whether `object` has one of the plain shapes; if it has, its hit (if any, and nearer than
// the callback's nearest) is reported to `cb`.
bool RayAgainstPlainShape(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                          btCollisionWorld::RayResultCallback& cb);

}  // namespace tv::physics_detail

#pragma once
// Questions to the 2D world: rays, overlaps and gravity, in world units. They see the
// world as of the last physics step, with colliders added since then included.
//
// Layers: a collider's layer is its object's `layer` (0..31); layer 2 is "Ignore
// Raycast", which the default mask leaves out. Triggers are hit unless
// `Physics2D::setQueriesHitTriggers(false)` says otherwise.

#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"

namespace tv {

class Collider2D;
class Rigidbody2D;
class Transform;

struct RaycastHit2D {
    Vector2 point;
    Vector2 normal;
    float distance = 0;
    float fraction = 0;  // of the ray's length
    Ref<Collider2D> collider;
    Ref<Rigidbody2D> rigidbody;  // the collider's, when it has one
    Ref<Transform> transform;    // the rigid body's transform, else the collider's
    explicit operator bool() const { return collider.get() != nullptr; }
};

namespace Physics2D {

inline constexpr int IgnoreRaycastLayer = 2;
inline constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
inline constexpr int AllLayers = ~0;

// Closest hit along the ray within `distance` (an infinite distance has no limit). A ray
// that starts inside a shape does not hit that shape.
RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Mathf::Infinity,
                     int layerMask = DefaultRaycastLayers);
// Every collider along the ray, nearest first, once each.
std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = Mathf::Infinity,
                                     int layerMask = DefaultRaycastLayers);
// Colliders containing the point, touching the disc or the box (`angle` in degrees).
std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = DefaultRaycastLayers);
std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius, int layerMask = DefaultRaycastLayers);
std::vector<Collider2D*> OverlapBoxAll(Vector2 center, Vector2 size, float angle,
                                       int layerMask = DefaultRaycastLayers);
// The first of those, or null.
Collider2D* OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers);
Collider2D* OverlapCircle(Vector2 center, float radius, int layerMask = DefaultRaycastLayers);
Collider2D* OverlapBox(Vector2 center, Vector2 size, float angle, int layerMask = DefaultRaycastLayers);

// World units per second squared; (0, -981) unless set.
Vector2 gravity();
void setGravity(Vector2 g);
bool queriesHitTriggers();
void setQueriesHitTriggers(bool on);

}  // namespace Physics2D

}  // namespace tv

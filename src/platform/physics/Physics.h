#pragma once
// Questions to the 3D world: rays, line casts, overlaps and gravity. They see the world as
// of the last physics step, with colliders added since then included.
//
// Layers: a collider's layer is its object's `layer` (0..31). Layer 2 is "Ignore Raycast";
// the default mask leaves it out. Triggers are skipped unless the call (or
// `Physics::setQueriesHitTriggers(true)`) asks for them.

#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"

namespace tv {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // the collider's, when it has one
    Ref<Transform> transform;  // the rigid body's transform, else the collider's
};

namespace Physics {

inline constexpr int IgnoreRaycastLayer = 2;
inline constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
inline constexpr int AllLayers = ~0;

// Closest hit along the ray within maxDistance (an infinite distance has no limit).
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
             int layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
             int layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
             int layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// As Raycast, with `ignored` and everything that moves with it left out, as if they were not
// there (a vehicle looking past its own body): the same hit as the nearest one of RaycastAll
// whose rigid body is not `ignored`, for less work.
bool RaycastIgnoring(const Rigidbody* ignored, Vector3 origin, Vector3 direction, float maxDistance,
                     RaycastHit& hit, int layerMask = DefaultRaycastLayers,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Closest hit on the segment from start to end.
bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask = DefaultRaycastLayers,
              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Linecast(Vector3 start, Vector3 end, int layerMask = DefaultRaycastLayers,
              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Every hit along the ray, nearest first.
std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                                   int layerMask = DefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// The same into `hits` (emptied first), whose room is kept: for rays cast every frame.
void RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::vector<RaycastHit>& hits,
                int layerMask = DefaultRaycastLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Colliders touching or inside the ball.
std::vector<Collider*> OverlapSphere(Vector3 position, float radius, int layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

Vector3 gravity();
void setGravity(Vector3 g);
bool queriesHitTriggers();
void setQueriesHitTriggers(bool on);

}  // namespace Physics

}  // namespace tv

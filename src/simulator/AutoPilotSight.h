#pragma once
// What the automatic pilot sees of the world: flat directions and turns, the goal's kind and
// where a trigger is aimed at, and the ground and the hurdles under and ahead of the plane, by
// rays that leave the plane itself out.

#include <algorithm>
#include <cmath>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace tv::autopilot {

inline Vector3 Flat(Vector3 v) {
    return {v.x, 0.0f, v.z};
}

// Signed angle (radians) from `from` to `to` about up, both flat; positive turns right.
inline float TurnAngle(Vector3 from, Vector3 to) {
    Vector3 right = Vector3::Cross(Vector3::up(), from);
    return std::atan2(Vector3::Dot(to, right), Vector3::Dot(to, from));
}

inline bool IsRunwayGoal(const SceneObject& goal) {
    return goal.name == "LandingZone" || goal.name == "ParkingZone" || goal.CompareTag("CompletedParking");
}

// Where a trigger is aimed at: the middle of its box, else its origin.
inline Vector3 AimPoint(const SceneObject& o) {
    if (const BoxCollider* box = o.GetComponent<BoxCollider>())
        return o.transform().TransformPoint(box->center);
    return o.transform().position();
}

// The nearest solid along a ray that is not the plane itself.
inline bool FirstHit(Vector3 origin, Vector3 direction, float distance, const Rigidbody* self,
                     RaycastHit& out) {
    return Physics::RaycastIgnoring(self, origin, direction, distance, out, Physics::DefaultRaycastLayers,
                                    QueryTriggerInteraction::Ignore);
}

// The top of whatever solid stands at (x, z), below `ceiling`.
inline bool GroundAt(float x, float z, float ceiling, const Rigidbody* self, float& top) {
    RaycastHit hit;
    if (!FirstHit({x, ceiling, z}, Vector3::down(), 20000.0f, self, hit)) return false;
    top = hit.point.y;
    return true;
}

// The highest point of what a ray met, looking on from where it met it: a slope's hit
// point is not its summit.
inline float TopAlong(Vector3 hitPoint, Vector3 direction, const Rigidbody* self) {
    Vector3 step = Flat(direction).normalized() * 30.0f;
    float top = hitPoint.y;
    for (int k = 0; k <= 12; ++k) {
        Vector3 p = hitPoint + step * static_cast<float>(k);
        float y;
        if (GroundAt(p.x, p.z, 20000.0f, self, y)) top = std::max(top, y);
    }
    return top;
}

}  // namespace tv::autopilot

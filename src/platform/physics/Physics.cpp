/*
 * Forwards physics questions and settings to the PhysicsWorld of the current engine. That world is
 * looked up again on each call and nothing is kept here, so gravity and the trigger setting belong
 * to the world, not to this namespace. The overloads differ in argument order and in whether the
 * caller wants the hit details.
 */
#include "platform/physics/Physics.h"

#include "platform/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace tv::Physics {

namespace {
PhysicsWorld& World() {
    return Engine::Current().System<PhysicsWorld>();
}
}  // namespace

bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit, int layerMask,
             QueryTriggerInteraction triggers) {
    return World().Raycast(origin, direction, maxDistance, &hit, layerMask, triggers);
}

bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
             QueryTriggerInteraction triggers) {
    return World().Raycast(origin, direction, maxDistance, &hit, layerMask, triggers);
}

bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
             QueryTriggerInteraction triggers) {
    // The null hit asks for a yes or no only.
    return World().Raycast(origin, direction, maxDistance, nullptr, layerMask, triggers);
}

bool RaycastIgnoring(const Rigidbody* ignored, Vector3 origin, Vector3 direction, float maxDistance,
                     RaycastHit& hit, int layerMask, QueryTriggerInteraction triggers) {
    return World().Raycast(origin, direction, maxDistance, &hit, layerMask, triggers, ignored);
}

bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask, QueryTriggerInteraction triggers) {
    // The direction goes in at full length, with that length as the limit: from (0, 2, 0) to (0,
    // -1, 0) it is (0, -3, 0) and 3. The limit must therefore be read as a distance, not as a
    // multiple of the direction, or the ray would run past `end`. Equal points give a zero
    // direction and a limit of 0.
    Vector3 d = end - start;
    return World().Raycast(start, d, d.magnitude(), &hit, layerMask, triggers);
}

bool Linecast(Vector3 start, Vector3 end, int layerMask, QueryTriggerInteraction triggers) {
    Vector3 d = end - start;
    return World().Raycast(start, d, d.magnitude(), nullptr, layerMask, triggers);
}

std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                   QueryTriggerInteraction triggers) {
    return World().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

void RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::vector<RaycastHit>& hits,
                int layerMask, QueryTriggerInteraction triggers) {
    World().RaycastAll(origin, direction, maxDistance, layerMask, triggers, hits);
}

std::vector<Collider*> OverlapSphere(Vector3 position, float radius, int layerMask,
                                     QueryTriggerInteraction triggers) {
    return World().OverlapSphere(position, radius, layerMask, triggers);
}

Vector3 gravity() {
    return World().gravity();
}
void setGravity(Vector3 g) {
    World().setGravity(g);
}
bool queriesHitTriggers() {
    return World().queriesHitTriggers;
}
void setQueriesHitTriggers(bool on) {
    // Applies to queries made with UseGlobal; Ignore and Collide state their own choice.
    World().queriesHitTriggers = on;
}

}  // namespace tv::Physics

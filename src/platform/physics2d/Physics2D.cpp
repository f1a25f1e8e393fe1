/*
 * Answers ray, overlap and gravity calls by passing them to the physics world of the current
 * engine, and holds no state of its own. The single-result overlap calls run the full query and
 * keep its first entry, while a single ray asks the world for the closest hit only. Gravity and
 * the trigger switch are stored in that world, so they last as long as it does.
 */
#include "platform/physics2d/Physics2D.h"

#include "platform/Engine.h"
#include "platform/physics2d/PhysicsWorld2D.h"

namespace tv::Physics2D {

namespace {
// Looked up on each call, so no reference outlives a change of the current engine.
PhysicsWorld2D& World() {
    return Engine::Current().System<PhysicsWorld2D>();
}
Collider2D* First(const std::vector<Collider2D*>& found) {
    return found.empty() ? nullptr : found.front();
}
}  // namespace

RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    auto hits = World().Raycast(origin, direction, distance, layerMask, false);
    // An empty hit has a null collider and so tests false.
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    return World().Raycast(origin, direction, distance, layerMask, true);
}

std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask) {
    return World().OverlapPoint(point, layerMask);
}
std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius, int layerMask) {
    return World().OverlapCircle(center, radius, layerMask);
}
std::vector<Collider2D*> OverlapBoxAll(Vector2 center, Vector2 size, float angle, int layerMask) {
    return World().OverlapBox(center, size, angle, layerMask);
}
Collider2D* OverlapPoint(Vector2 point, int layerMask) {
    return First(OverlapPointAll(point, layerMask));
}
Collider2D* OverlapCircle(Vector2 center, float radius, int layerMask) {
    return First(OverlapCircleAll(center, radius, layerMask));
}
Collider2D* OverlapBox(Vector2 center, Vector2 size, float angle, int layerMask) {
    return First(OverlapBoxAll(center, size, angle, layerMask));
}

Vector2 gravity() {
    return World().gravity();
}
void setGravity(Vector2 g) {
    World().setGravity(g);
}
bool queriesHitTriggers() {
    return World().queriesHitTriggers;
}
void setQueriesHitTriggers(bool on) {
    World().queriesHitTriggers = on;
}

}  // namespace tv::Physics2D

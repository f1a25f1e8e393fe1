/*
 * Sets an object on the ground line once, as it wakes, by raising it above that line by the depth
 * its colliders reach.
 */
#include "mini/StandOnGround.h"

#include <algorithm>
#include <cmath>

#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/PolygonCollider2D.h"

namespace tv {

TV_COMPONENT(StandOnGround);

void StandOnGround::Describe(Describer& d) {
    d.Field("groundY", groundY);
}

float StandOnGround::Depth(const SceneObject& o) {
    // Buildings stand upright, so each shape's lowest point is its offset less its half height.
    float y0 = o.transform().position().y, lowest = 0;
    bool any = false;
    for (const Collider2D* c : o.GetComponentsInChildren<Collider2D>(true)) {
        float scale = std::fabs(c->transform().lossyScale().y);
        float half = 0;
        if (auto* box = dynamic_cast<const BoxCollider2D*>(c))
            half = std::fabs(box->size.y) / 2;
        else if (auto* circle = dynamic_cast<const CircleCollider2D*>(c))
            half = std::fabs(circle->radius);
        else if (auto* polygon = dynamic_cast<const PolygonCollider2D*>(c)) {
            float low = 0;
            for (Vector2 p : polygon->points) low = std::min(low, p.y);
            // A polygon has no half height, so the drop from its origin to its lowest point serves
            // instead.
            half = -low;
        }
        // At y 100 with offset 10, half 30 and scale 2, the bottom is 100 + (10 - 30) * 2 = 60, a
        // depth of 40.
        float bottom = c->transform().position().y + (c->offset.y - half) * scale;
        // The first collider replaces the starting 0, which would otherwise beat any bottom above
        // it.
        lowest = any ? std::min(lowest, bottom) : bottom;
        any = true;
    }
    return any ? y0 - lowest : 0;
}

void StandOnGround::Awake() {
    Vector3 p = transform().position();
    // A depth of 40 over the line at -340 gives y = -300.
    p.y = groundY + Depth(object());
    transform().setPosition(p);
}

}  // namespace tv

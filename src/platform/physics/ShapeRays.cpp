/*
 * Solves directly for the point where a segment enters a box, a sphere or a capsule.
 * RayAgainstPlainShape moves the segment into the object's frame, picks the solver by shape type
 * and hands a hit to the callback with the normal turned back to world space. The capsule solver
 * uses the sphere solver for its ends. The solvers share no state, and their fraction and normal
 * mean something only when they return true.
 */
#include "platform/physics/ShapeRays.h"

#include <cmath>
#include <limits>

namespace tv::physics_detail {

bool EnterBox(const btVector3& half, const btVector3& from, const btVector3& to, float& fraction,
              btVector3& normal) {
    // The segment is inside the box where its spans between the three pairs of faces overlap: from
    // the latest entry to the earliest exit. With half 1, going from x = -3 to x = 1, near is (-1
    // + 3) / 4 = 0.5 and far is 1, so it enters halfway with the normal towards -x.
    float enter = -std::numeric_limits<float>::infinity(), exit = std::numeric_limits<float>::infinity();
    int axis = -1;
    float side = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const float d = to[k] - from[k];
        // Parallel to these faces: dividing by d is impossible, and the segment is either between
        // them all the way or never.
        if (d == 0.0f) {
            if (from[k] < -half[k] || from[k] > half[k]) return false;
            continue;
        }
        // Moving up the axis it comes in through the low face, whose normal points down it.
        float near = (-half[k] - from[k]) / d, far = (half[k] - from[k]) / d, s = -1.0f;
        if (near > far) {
            std::swap(near, far);
            s = 1.0f;
        }
        if (near > enter) {
            enter = near;
            axis = k;
            side = s;
        }
        exit = std::fmin(exit, far);
        if (enter > exit) return false;
    }
    // No axis means a segment of no length. A negative entry means the start is already inside or
    // past the box.
    if (axis < 0 || enter < 0.0f || enter > 1.0f) return false;
    fraction = enter;
    normal.setValue(0, 0, 0);
    normal[axis] = side;
    return true;
}

bool EnterSphere(float radius, const btVector3& from, const btVector3& to, float& fraction,
                 btVector3& normal) {
    const btVector3 d = to - from;
    const float a = d.dot(d), b = from.dot(d), c = from.dot(from) - radius * radius;
    if (c < 0.0f || a == 0.0f) return false;
    // The roots of a*t*t + 2*b*t + c, with b already halved. Radius 1 from x = -3 to x = 1 gives a
    // = 16, b = -12, c = 8, disc = 16 and t = (12 - 4) / 16 = 0.5.
    const float disc = b * b - a * c;
    if (disc < 0.0f) return false;
    const float t = (-b - std::sqrt(disc)) / a;
    if (t < 0.0f || t > 1.0f) return false;
    fraction = t;
    normal = from + d * t;
    if (normal.length2() == 0.0f) return false;
    normal.normalize();
    return true;
}

bool EnterCapsule(int axis, float radius, float halfHeight, const btVector3& from, const btVector3& to,
                  float& fraction, btVector3& normal) {
    // Inside (within `radius` of the straight part's axis): nothing to enter.
    btVector3 onAxis(0, 0, 0);
    onAxis[axis] = std::fmax(-halfHeight, std::fmin(halfHeight, from[axis]));
    if ((from - onAxis).length2() <= radius * radius) return false;
    const btVector3 d = to - from;
    float best = std::numeric_limits<float>::infinity();
    // The straight part: a cylinder about the axis, between the ends of the straight part.
    btVector3 f = from, dd = d;
    f[axis] = 0.0f;
    dd[axis] = 0.0f;
    const float a = dd.dot(dd), b = f.dot(dd), c = f.dot(f) - radius * radius;
    // A segment along the axis has a = 0 and can only enter through an end. One that starts within
    // the endless cylinder but beyond an end also meets a half sphere first.
    if (a > 0.0f && c >= 0.0f) {
        const float disc = b * b - a * c;
        if (disc >= 0.0f) {
            const float t = (-b - std::sqrt(disc)) / a;
            const float along = from[axis] + d[axis] * t;
            if (t >= 0.0f && t <= 1.0f && std::fabs(along) <= halfHeight) {
                best = t;
                normal = f + dd * t;
            }
        }
    }
    // The half spheres at the ends: where the ray meets one first, it meets the capsule.
    for (float end : {-halfHeight, halfHeight}) {
        btVector3 centre(0, 0, 0);
        centre[axis] = end;
        float t;
        btVector3 n;
        if (EnterSphere(radius, from - centre, to - centre, t, n) && t < best) {
            best = t;
            normal = n;
        }
    }
    // With nothing met, best is still infinite and normal was never written, so best has to be
    // tested first.
    if (!(best <= 1.0f) || normal.length2() == 0.0f) return false;
    fraction = best;
    normal.normalize();
    return true;
}

bool RayAgainstPlainShape(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                          btCollisionWorld::RayResultCallback& cb) {
    const btCollisionShape* shape = object.getCollisionShape();
    const int type = shape->getShapeType();
    if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE)
        return false;
    if (shape->getLocalScaling() != btVector3(1, 1, 1)) return false;
    const btTransform& at = object.getWorldTransform();
    const btTransform toLocal = at.inverse();
    // Moving both ends keeps fractions along the segment, so the local fraction is also the world
    // one.
    const btVector3 a = toLocal * from, b = toLocal * to;
    float fraction = 0.0f;
    btVector3 normal;
    bool hit = false;
    if (type == BOX_SHAPE_PROXYTYPE)
        hit = EnterBox(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), a, b, fraction,
                       normal);
    else if (type == SPHERE_SHAPE_PROXYTYPE)
        hit = EnterSphere(static_cast<const btSphereShape*>(shape)->getRadius(), a, b, fraction, normal);
    else {
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        hit = EnterCapsule(capsule->getUpAxis(), capsule->getRadius(), capsule->getHalfHeight(), a, b,
                           fraction, normal);
    }
    if (hit && fraction < cb.m_closestHitFraction) {
        btVector3 normalWorld = at.getBasis() * normal;
        btCollisionWorld::LocalRayResult result(&object, nullptr, normalWorld, fraction);
        cb.addSingleResult(result, true);
    }
    // True even on a miss: it says the shape was dealt with here, not that it was hit.
    return true;
}

}  // namespace tv::physics_detail

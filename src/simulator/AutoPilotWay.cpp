// AutoPilot: the ways it plans. A ring is passed along a line through it (halfway between
// the way in and the way on): on the line the pilot steers at a point ahead on it; off it, it
// plans the shortest way of full-rate turns and straights to a point some way back on the
// line, heading along it, and flies the first of it, planning again each frame.
//
// The runway goal (a landing, or the touch-down that starts the parking drive) is a box 12 m
// high over the paving that counts the moment the plane is inside it, so the pilot flies
// through it low rather than putting the wheels down: along the runway's centre line, joined
// well back as a ring's line is, gliding down to just above the paving over the stretch and
// keeping a circuit's height while it is not on the line. Past the stretch without entering
// it, it plans its way back onto the line. It comes in from the runway's own end unless the
// ground under that final rises into the glide and the far end's is clear.

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "simulator/AutoPilot.h"
#include "simulator/AutoPilotSight.h"
#include "simulator/DubinsPath.h"

namespace tv {

using namespace autopilot;

// The frame of the end the runway is flown from: z along the final, 0 where the stretch
// begins, x to the right of the line.
Vector3 AutoPilot::ApproachLocal(const Transform& zone, Vector3 world) const {
    Vector3 local = zone.InverseTransformPoint(world);
    return approachEnd_ >= 0.0f ? local : Vector3{-local.x, local.y, kStretch - local.z};
}

Vector3 AutoPilot::ApproachWorld(const Transform& zone, Vector3 local) const {
    return zone.TransformPoint(approachEnd_ >= 0.0f ? local : Vector3{-local.x, local.y, kStretch - local.z});
}

// Height over the stretch's paving on the glide, `distance` metres from its middle.
float AutoPilot::GlideHeight(float distance) {
    return kOverStretch + std::max(0.0f, distance) * kGlideSlope;
}

// Whether the ground on the straight way from `at` to the stretch's middle `mid` stays well
// below the glide.
bool AutoPilot::DirectClear(const Transform& zone, Vector3 at, Vector3 mid) const {
    Vector3 d = Flat(mid - at);
    float length = d.magnitude();
    for (float s = 50.0f; s < length; s += 50.0f) {  // from beyond the plane's own wings
        Vector3 p = at + d * (s / std::max(length, 1.0f));
        float top;
        if (GroundAt(p.x, p.z, 20000.0f, nullptr, top) &&
            top > zone.position().y + GlideHeight(length - s) - 12.0f)
            return false;
    }
    return true;
}

// Whether the ground under the final stays well below the glide.
bool AutoPilot::FinalClear(const Transform& zone) const {
    for (float z = -kFinalRoom; z < 0.0f; z += 50.0f) {
        Vector3 p = ApproachWorld(zone, {0.0f, 0.0f, z});
        float top;
        if (GroundAt(p.x, p.z, 20000.0f, nullptr, top) &&
            top > zone.position().y + GlideHeight(kStretch * 0.5f - z) - 15.0f)
            return false;
    }
    return true;
}

// The shortest way from `at` heading `heading` to `target` heading `targetHeading` with turns
// of `radius`: a full-rate turn it begins with goes to `plannedTurn_` (the point returned lies
// a little way along it); else the point returned is where its first straight ends. `toGo`:
// the way's length.
Vector3 AutoPilot::PlanTo(Vector3 at, Vector3 heading, Vector3 target, Vector3 targetHeading, float radius,
                          float& toGo) {
    auto compass = [](Vector3 d) { return std::atan2(d.x, d.z); };
    FlatPose from{at.x, at.z, compass(heading)}, to{target.x, target.z, compass(targetHeading)};
    DubinsPath way = ShortestDubins(from, to, radius);
    plannedTurn_ = 0;
    if (!way.found) {
        toGo = Flat(target - at).magnitude();
        return {target.x, 0.0f, target.z};
    }
    toGo = way.total();
    if (way.pieces[0] != DubinsPath::Straight && way.lengths[0] > kLeastTurn) {
        plannedTurn_ = way.pieces[0] == DubinsPath::Right ? 1 : -1;
        FlatPose soon = way.At(from, std::min(way.lengths[0], radius));
        return {soon.x, 0.0f, soon.z};
    }
    FlatPose end = way.At(from, way.lengths[0] + way.lengths[1]);
    return {end.x, 0.0f, end.z};
}

// `height` is the glide's `ahead` metres on (never below a circuit's height off the line);
// `plannedTurn_` a full-rate turn the way onto the line begins with.
Vector3 AutoPilot::RunwayCarrot(const Transform& zone, Vector3 at, Vector3 heading, float ahead, float radius,
                                bool& low, float& height) {
    if (!runwayChosen_) {
        runwayChosen_ = true;
        approachEnd_ = 1.0f;
        if (!FinalClear(zone)) {
            approachEnd_ = -1.0f;
            if (!FinalClear(zone)) approachEnd_ = 1.0f;
        }
        Log::Infof("Automatic pilot: to the runway from its {} end.", approachEnd_ > 0.0f ? "own" : "far");
    }
    const float middle = kStretch * 0.5f;
    Vector3 local = ApproachLocal(zone, at);
    Vector3 origin = ApproachWorld(zone, {});
    Vector3 along = Flat(ApproachWorld(zone, {0.0f, 0.0f, 1.0f}) - origin).normalized();
    float across = TurnAngle(along, heading);  // the heading off the line's way
    float corridor = kStretchHalfWidth + 0.15f * std::max(0.0f, -local.z);
    // Lined up: on the line (a corridor wider further out), heading along it, before the
    // stretch's end. Off it, the way to a point on the line well back, heading along it, is
    // planned anew each frame and its first piece flown.
    bool lined = std::fabs(local.x) < corridor && std::fabs(across) < 0.45f && local.z < kStretch;
    if (!onLine_ && lined) onLine_ = true;
    if (onLine_ && (local.z > kStretch + 100.0f || std::fabs(local.x) > 2.0f * corridor + 100.0f))
        onLine_ = false;
    plannedTurn_ = 0;
    Vector3 carrot;
    float toGo = 0.0f;  // metres still to fly to the stretch's middle
    // Near behind the stretch (from either end) with its middle within a turn's reach and the
    // ground on the way low: straight for the middle, to cross the stretch at a slant (it is
    // 60 m wide).
    Vector3 mid = zone.TransformPoint({0.0f, 0.0f, middle});
    Vector3 toMid = Flat(mid - at);
    float midDistance = toMid.magnitude();
    float realRadius = radius * turnRate_ / std::max(steepRate_, 1e-3f);
    float side = TurnAngle(heading, toMid.normalized()) >= 0.0f ? 1.0f : -1.0f;
    Vector3 centre = Flat(at) + Vector3::Cross(Vector3::up(), heading) * (side * realRadius);
    bool reachable = Flat(mid - centre).magnitude() > realRadius * kDirectReach;
    Vector3 own = Flat(zone.TransformPoint({0.0f, 0.0f, 1.0f}) - zone.position()).normalized();
    auto slantFrom = [&](float end) { return std::fabs(TurnAngle(own * end, toMid.normalized())); };
    bool facing = std::fabs(TurnAngle(heading, toMid.normalized())) < kDirectFacing;
    if (!direct_ && !onLine_ && midDistance < kDirectFrom && midDistance > middle + 50.0f && reachable &&
        facing && DirectClear(zone, at, mid))
        for (float end : {1.0f, -1.0f})
            if (slantFrom(end) < 0.8f) {
                direct_ = true;
                directEnd_ = end;
                break;
            }
    float slant = slantFrom(directEnd_);
    Vector3 mine = zone.InverseTransformPoint(at);
    float past = directEnd_ > 0.0f ? mine.z - kStretch : -mine.z;  // metres beyond the stretch's far side
    if (direct_ && (onLine_ || past > 100.0f || slant > 1.1f)) direct_ = false;
    if (direct_) {
        carrot = mid;
        toGo = midDistance;
        bool headed = std::fabs(TurnAngle(heading, toMid.normalized())) < 0.45f;
        low = headed && toGo < kLowFrom;
        height = zone.position().y + GlideHeight(toGo - ahead);
        if (!low) height = std::max(height, zone.position().y + kCircuitHeight);
        carrot.y = height;
        return carrot;
    }
    if (onLine_) {
        // The carrot leads by more the further off the line the plane is, so the line is met
        // at a shallow angle instead of crossed.
        float lead = std::max({kCarrotLead, 1.5f * radius, 2.0f * std::fabs(local.x)});
        carrot = ApproachWorld(zone, {0.0f, 0.0f, std::min(local.z + lead, middle)});
        toGo = Flat(ApproachWorld(zone, {0.0f, 0.0f, middle}) - at).magnitude();
    } else {
        float join = std::max(kJoinRoom, 1.5f * radius);
        Vector3 joint = ApproachWorld(zone, {0.0f, 0.0f, -join});
        float planned = 0.0f;
        carrot = PlanTo(at, heading, joint, along, radius * kPlanRoom, planned);
        toGo = planned + join + middle;
    }
    low = onLine_ && lined && toGo < kLowFrom;
    height = zone.position().y + GlideHeight(toGo - ahead);
    if (!low) height = std::max(height, zone.position().y + kCircuitHeight);
    carrot.y = height;
    return carrot;
}

}  // namespace tv

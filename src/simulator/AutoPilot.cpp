#include "simulator/AutoPilot.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "simulator/AutoPilotSight.h"
#include "simulator/CarDriver.h"
#include "simulator/Game_Manager.h"
#include "simulator/PlayerManager.h"
#include "simulator/WorldTags.h"
#include "simulator/buttonscontroller.h"
#include "simulator/flight/AeroplaneController.h"
#include "simulator/flight/AeroplaneUserControl4Axis.h"
#include "simulator/flight/CrossPlatformInputManager.h"

namespace tv {

TV_COMPONENT(AutoPilot);

bool AutoPilot::enabled = false;
bool AutoPilot::byKeys = false;
bool AutoPilot::byPad = false;

using namespace autopilot;

void AutoPilot::Describe(Describer& d) {
    d.Field("manager", manager);
    d.Field("waterButton", waterButton);
    d.Field("cruiseSpeed", cruiseSpeed);
    d.Field("routeSpeed", routeSpeed);
    d.Field("landingSpeed", landingSpeed);
    d.Field("clearance", clearance);
    d.Field("lookAhead", lookAhead);
    d.Field("maxClimb", maxClimb);
    d.Field("maxBank", maxBank);
    d.Static("enabled", enabled);
    d.Static("byKeys", byKeys);
    d.Static("byPad", byPad);
    d.Property("targetName", &AutoPilot::targetName);
    d.Property("ringsPassed", &AutoPilot::ringsPassed);
    d.Property("ringCount", &AutoPilot::ringCount);
    d.Property("aim", &AutoPilot::aim);
    d.StaticMethod("SetEnabled", &AutoPilot::SetEnabled);
}

void AutoPilot::SetEnabled(bool on) {
    enabled = on;
}

void AutoPilot::SetByKeys(bool keys) {
    byKeys = keys;
}

void AutoPilot::SetByPad(bool pad) {
    byPad = pad;
}

void AutoPilot::Update() {
    if (Input::GetKeyDown(KeyCode::F8)) {
        enabled = !enabled;
        Log::Infof("Automatic pilot {}.", enabled ? "on" : "off");
    }
}

void AutoPilot::OnDisable() {
    Release();
}

// Lets go of every control it holds, as a player lifting their fingers.
void AutoPilot::Release() {
    hands_.Release(manager.get());
}

SceneObject* AutoPilot::World() const {
    return manager ? manager->world() : nullptr;
}

SceneObject* AutoPilot::NextRing(SceneObject** after) {
    SceneObject* world = World();
    ringCount_ = ringsPassed_ = 0;
    if (after) *after = nullptr;
    if (!world) return nullptr;
    Transform* route = world->transform().Find("Route");
    if (!route) return nullptr;
    SceneObject* next = nullptr;
    for (int i = 0; i < route->childCount(); ++i) {
        SceneObject& ring = route->GetChild(i)->object();
        if (!ring.CompareTag("CheckPoints") && !ring.CompareTag("LastCheckPoints")) continue;
        ++ringCount_;
        if (!ring.activeSelf())
            ++ringsPassed_;
        else if (!next)
            next = &ring;
        else if (after && !*after)
            *after = &ring;
    }
    return next;
}

SceneObject* AutoPilot::Goal() const {
    SceneObject* world = World();
    return world ? FindTagged(world->transform(), {"Completed", "CompletedParking"}) : nullptr;
}

void AutoPilot::LateUpdate() {
    if (!enabled || !manager) {
        Release();
        return;
    }
    Game_Manager& gm = *manager;
    hands_.SetWay(byPad ? PilotHands::Way::Pad : byKeys ? PilotHands::Way::Keys : PilotHands::Way::Controls);
    if (waterButton && waterButton->activeInHierarchy() && !waterDropped_) {
        waterDropped_ = true;
        hands_.DropWater(gm);
    }
    if (gm.CarControl && gm.CarControl->activeInHierarchy()) {
        Drive();
        return;
    }
    bool flying = gm.playPanel && gm.playPanel->activeInHierarchy() && gm.aeroPlaneControl &&
                  gm.aeroPlaneControl->activeInHierarchy() && gm.gamePlay_active_plane &&
                  gm.gamePlay_active_plane->activeInHierarchy();
    if (!flying) {
        Release();
        return;
    }
    SceneObject& planeObject = *gm.gamePlay_active_plane;
    AeroplaneController* plane = planeObject.GetComponent<AeroplaneController>();
    if (!plane) return;
    Fly(*plane, planeObject.transform());
}

// The height to stay above on the way from `from` towards `to`: the ground under the next
// seconds of flight and under the line to the target, and the top of anything the line
// runs into, each with a margin that narrows close to the target.
float AutoPilot::SafeHeight(Vector3 from, Vector3 to, Vector3 velocity, const Rigidbody* self,
                            float clearanceNow) const {
    float speed = std::max(Flat(velocity).magnitude(), 20.0f);
    float reach = speed * lookAhead;
    Vector3 toTarget = Flat(to - from);
    float targetDistance = toTarget.magnitude();
    Vector3 along = targetDistance > 1.0f ? toTarget / targetDistance : Vector3::forward();
    Vector3 heading = Flat(velocity).sqrMagnitude() > 1.0f ? Flat(velocity).normalized() : along;
    float ceiling = std::max(from.y, to.y) + 40.0f;
    float need = -1e9f;
    auto margin = [&](Vector3 p) {
        float d = Flat(to - p).magnitude();
        return std::clamp(d / 500.0f, 0.25f, 1.0f) * clearanceNow;
    };
    for (int k = 1; k <= 8; ++k) {
        float s = reach * static_cast<float>(k) / 8.0f;
        for (Vector3 dir : {heading, along}) {
            if (dir == along && s > targetDistance) continue;
            Vector3 p = from + dir * s;
            float top;
            if (GroundAt(p.x, p.z, ceiling, self, top)) need = std::max(need, top + margin(p));
        }
    }
    // Something standing up in the way, above the plane: climb over its top.
    RaycastHit hit;
    if (FirstHit(from, (to - from).normalized(), std::min(reach * 1.5f, (to - from).magnitude()), self,
                 hit)) {
        need = std::max(need, TopAlong(hit.point, (to - from).normalized(), self) + margin(hit.point));
    }
    return need;
}

// The slider that brings the plane to `target` metres per second: raised while too slow,
// lowered while too fast (the slider moves the throttle, it does not set it).
float AutoPilot::SliderFor(float target, float speed) const {
    return std::clamp(0.62f + (target - speed) * 0.04f, 0.3f, 1.0f);
}

// The slider that holds a fast plane at `target` metres per second. The slider moves the
// throttle rather than setting it, and below its top it also works the air brakes, harder
// the higher it stands: pushing it up brakes at once and speeds up only later. So it is
// worked as a player watching the engine would: a throttle is chosen for the speed (slowly
// learnt, plus a share of the error), and the slider is put where it carries the throttle
// there, held below the brakes' release so the drag does not jump.
float AutoPilot::HoldSpeed(float target, float speed, float throttle, float dt) {
    float error = target - speed;
    throttleTrim_ = std::clamp(throttleTrim_ + 0.003f * error * dt, 0.0f, 1.0f);
    float want = std::clamp(throttleTrim_ + 0.01f * error, 0.0f, 1.0f);
    return std::clamp(0.5f + 3.0f * (want - throttle), 0.3f, kBrakesOff);
}

// How a fast plane flies to `ring` when `after` comes next. One that has room to turn
// for `after` once through the ring makes straight for it. One that has not (its circle at
// the steepest bank is too wide for the bend and the leg after it) takes the ring across
// the bend, half of the turn before it and half after, and sets `leadTurn_` to the turn
// that brings it there. Such a bend is also flown slower where the circle is still too
// wide for the legs either side: `planned` comes down to the speed that fits, not below
// `kSlowest`. The ring stays the aim, for the climb and the look for hurdles. A slow plane
// (`leadSlow`: into a ring with another ring after it) leads in only where the next ring could
// not be turned onto from this one at all.
void AutoPilot::LeadIn(Vector3 ring, Vector3 after, Vector3 pos, Vector3 heading, float speed, float& planned,
                       bool leadSlow) {
    Vector3 in = Flat(ring - ringFrom_), out = Flat(after - ring);
    float legIn = in.magnitude(), legOut = out.magnitude();
    if (legIn < 1.0f || legOut < 1.0f) return;
    in = in / legIn;
    out = out / legOut;
    float bend = std::min(std::fabs(TurnAngle(in, out)), Mathf::PI * 0.5f);
    float radius = std::max(speed, 20.0f) / steepRate_;
    if (!fast_) {
        // A slow plane takes a ring across its bend only when, coming through it the way in,
        // the next lies inside the circle it turns at its steepest: it could not be turned onto.
        // Only on the way in: a ring missed so is then made for as any other.
        if (sameRingFor_ > legIn / std::max(speed, 20.0f) * 1.5f + 10.0f) return;
        float side = TurnAngle(in, out) >= 0.0f ? 1.0f : -1.0f;
        Vector3 centre = Flat(ring) + Vector3::Cross(Vector3::up(), in) * (side * radius);
        if (!leadSlow || Flat(Flat(after) - centre).magnitude() > radius * kLeadInside) return;
    } else if (2.0f * radius * std::sin(bend) < kLeadRoom * legOut) {
        return;
    }
    leading_ = true;
    // The widest circle that still takes half the bend on each leg.
    float fits = std::min(legIn, legOut) / (2.0f * std::max(std::sin(bend * 0.5f), 0.05f));
    planned = std::clamp(steepRate_ * fits * kLeadRoom, std::min(kSlowest, planned), planned);
    // The turn that brings the plane through the ring on the crossing: the path that bends
    // least on the way (a cubic from the present heading to the crossing, over the sight
    // line) curves at the start by -(4 a + 2 b) / distance, with a and b the present heading
    // and the crossing measured from the sight line.
    Vector3 across = (in + out).normalized();
    Vector3 sight = Flat(ring - pos);
    float distance = std::max(sight.magnitude(), 1.0f);
    float now = TurnAngle(sight, heading);
    float crossing = std::clamp(TurnAngle(sight, across), -kLeadWidest, kLeadWidest);
    leadTurn_ = -std::max(speed, 20.0f) * (4.0f * now + 2.0f * crossing) / distance;
}

// The flat direction to fly towards `want`: straight at it when the way there is open or
// what stands in it can be climbed over at a gentle angle; else the nearest bearing either
// side that is open, keeping to the side chosen before so the plane does not swing to and
// fro. A way is tried as it would be flown: the turn onto it at the rate the plane keeps at
// its steepest bank (not the quickest it ever swung through, which it cannot hold), then
// straight on.
Vector3 AutoPilot::ClearWay(Vector3 from, Vector3 heading, Vector3 want, float speed, float reach,
                            const Rigidbody* self) {
    constexpr float kStep = 1.0f;  // seconds of flight between the points tried
    // The height the way needs to be climbed to, or below the plane when it is open.
    auto needs = [&](Vector3 dir) {
        Vector3 p = from, h = heading;
        float flown = 0.0f, need = -1e9f;
        while (flown < reach) {
            float turn = TurnAngle(h, dir);
            float most = std::max(steepRate_, kSlowestTurn) * kStep;
            h = Quaternion::Euler(0.0f, std::clamp(turn, -most, most) * Mathf::Rad2Deg, 0.0f) * h;
            float leg = std::min(speed * kStep, reach - flown);
            for (float below : {0.0f, 15.0f}) {
                RaycastHit hit;
                if (FirstHit(p - Vector3::up() * below, h, leg, self, hit))
                    need = std::max(need, TopAlong(hit.point, h, self) + 25.0f);
            }
            p += h * leg;
            flown += leg;
        }
        return need;
    };
    auto open = [&](float need) { return need < from.y + std::tan(kClimbOverAngle) * reach * 0.5f; };
    climbOver_ = -1e9f;
    float best = needs(want);
    if (open(best)) {
        avoidSide_ = 0.0f;
        return want;
    }
    Vector3 lowest = want;
    for (int k = 1; k <= 10; ++k) {
        float first = avoidSide_ != 0.0f ? avoidSide_ : 1.0f;
        for (float side : {first, -first}) {
            Vector3 dir = Quaternion::Euler(0.0f, side * 12.0f * static_cast<float>(k), 0.0f) * want;
            float need = needs(dir);
            if (open(need)) {
                avoidSide_ = side;
                return dir;
            }
            if (need < best) {
                best = need;
                lowest = dir;
            }
        }
    }
    climbOver_ = best;  // shut in on every side: over the lowest way
    return lowest;
}

void AutoPilot::Fly(AeroplaneController& plane, Transform& body) {
    Game_Manager& gm = *manager;
    Rigidbody* rb = body.object().GetComponent<Rigidbody>();
    Vector3 pos = body.position();
    Vector3 velocity = rb ? rb->velocity() : body.forward() * plane.ForwardSpeed();
    float speed = velocity.magnitude();
    Vector3 heading = Flat(velocity).sqrMagnitude() > 1.0f ? Flat(velocity).normalized()
                                                           : Flat(body.forward()).normalized();
    float dt = Time::deltaTime();
    LearnTurnRate(heading, speed, dt, std::fabs(plane.RollAngle()));

    Vector3 aim;
    float planned = routeSpeed - 5.0f;  // the speed a fast plane holds: slower before a tight bend
    bool final = false;                 // low on the runway's line: the glide alone sets the height
    float glideHeight = 0.0f;
    const Transform* runway = nullptr;
    SceneObject* afterRing = nullptr;
    leading_ = false;
    SceneObject* ring = NextRing(&afterRing);
    SceneObject* goal = Goal();
    const std::string& newTarget = ring ? ring->name : goal ? goal->name : std::string();
    if (newTarget != targetName_) {
        sameRingFor_ = 0.0f;
        ringFrom_ = pos;
        onLine_ = false;
    }
    sameRingFor_ += dt;
    if (ring) {
        targetName_ = ring->name;
        Vector3 ringAt = ring->transform().position();
        aim = ringAt;
        if (afterRing) {
            // Into a ring with another after it: the next one may lie round a bend too tight
            // to turn onto from this one (often the approach to a runway, or a bend between
            // mountains), so a slow plane takes such a ring across the bend too.
            bool beforeHoop = afterRing->CompareTag("LastCheckPoints") && goal && !IsRunwayGoal(*goal);
            LeadIn(aim, afterRing->transform().position(), pos, heading, speed, planned, !beforeHoop);
        } else if (goal && !IsRunwayGoal(*goal))
            LeadIn(aim, AimPoint(*goal), pos, heading, speed, planned);
        approachEnd_ = 0.0f;
        plannedTurn_ = 0;
        runwayChosen_ = false;
        direct_ = false;
    } else if (goal) {
        targetName_ = goal->name;
        if (IsRunwayGoal(*goal)) {
            runway = &goal->transform();
            aim = RunwayCarrot(*runway, pos, heading, std::max(speed, 20.0f) * 2.0f,
                               std::max(speed, 20.0f) / turnRate_, final, glideHeight);
        } else {
            aim = AimPoint(*goal);
        }
    } else {
        targetName_.clear();
        plannedTurn_ = 0;
        aim = pos + Flat(body.forward()) * 500.0f;
    }

    // Cruise: the route's slider; near the route's speed it is eased back as the plane
    // gains speed. On the route a fast plane (one that has run well past the route's
    // speed) has its throttle held at the planned speed instead, so it settles instead of
    // surging; the runway approach keeps the eased slider for every plane.
    float accel = hasHeading_ && dt > 0.0f ? (speed - lastSpeed_) / dt : 0.0f;
    lastSpeed_ = speed;
    if (!fast_ && speed > routeSpeed + kFastMargin) {
        fast_ = true;
        throttleTrim_ = plane.Throttle();
    }
    // Taken for fast only by the speed it had: a plane handed over in a dive, or flown at full
    // power by the player, runs past the route's speed too. One that stays well below it at
    // full throttle is not fast after all, and is flown as any other.
    slowAtFullFor_ = fast_ && plane.Throttle() > kFullThrottle && speed < routeSpeed - kNotFastMargin
                         ? slowAtFullFor_ + dt
                         : 0.0f;
    if (slowAtFullFor_ > kNotFastAfter) {
        fast_ = false;
        slowAtFullFor_ = 0.0f;
    }
    float slider = cruiseSpeed;
    if (fast_ && !runway)
        slider = HoldSpeed(planned, speed, plane.Throttle(), dt);
    else if (speed > routeSpeed - 4.0f)
        slider = std::clamp(0.5f + 0.03f * (routeSpeed - 5.0f - speed) - 0.1f * accel, 0.3f, cruiseSpeed);

    if (targetName_ != loggedTarget_) {
        loggedTarget_ = targetName_;
        Log::Infof("Automatic pilot: for {} at ({:.0f}, {:.0f}, {:.0f}) from ({:.0f}, {:.0f}, {:.0f}).",
                   targetName_, aim.x, aim.y, aim.z, pos.x, pos.y, pos.z);
    }

    // Near the ground and slow: full power for the take-off run.
    float ground = -1e9f;
    GroundAt(pos.x, pos.z, pos.y + 5.0f, rb, ground);
    float height = pos.y - ground;
    bool takingOff = height < 15.0f && !final && plane.ForwardSpeed() < 60.0f;

    Vector3 toAim = aim - pos;
    float flatToAim = std::max(Flat(toAim).magnitude(), 1.0f);
    Vector3 want = Flat(toAim) / flatToAim;
    climbOver_ = -1e9f;
    if (!final && !takingOff) {
        // Round what is too high to climb over; the climb below then looks along the new way.
        want = ClearWay(pos, heading, want, std::max(speed, 30.0f),
                        std::min(flatToAim, std::max(speed, 30.0f) * 8.0f), rb);
        Vector3 around = pos + want * flatToAim;
        aim = {around.x, aim.y, around.z};
        toAim = aim - pos;
    }
    aim_ = aim;
    float turn = TurnAngle(heading, want);
    float limit = maxClimb * Mathf::Deg2Rad;

    // Climb: towards the target, never below what the way ahead needs.
    // A ring taken across its bend is levelled with a few seconds in hand: the banked turn
    // into it leaves no time for a late climb.
    float climb = std::atan2(toAim.y, leading_ ? std::max(flatToAim - speed * kLevelOff, speed) : flatToAim);
    float short_ = 0.0f;  // metres below what the ground ahead or the glide needs
    if (runway) {
        // Towards the runway: the glide's height two seconds ahead, over the ground ahead
        // until low on the line. Lined up: slow to the approach speed.
        float ahead = std::max(speed, 20.0f) * 2.0f;
        float want = glideHeight;
        if (!final) want = std::max(want, SafeHeight(pos, aim, velocity, rb, clearance * 0.5f));
        climb = std::clamp(std::atan2(want - pos.y, ahead), -limit * 0.5f, limit * 0.5f);
        short_ = want - pos.y;
        if (final) slider = SliderFor(landingSpeed, speed);
    } else {
        float safe = std::max(SafeHeight(pos, aim, velocity, rb, clearance), climbOver_);
        short_ = safe - pos.y;
        if (safe > pos.y)
            climb =
                std::max(climb, std::atan2(safe - pos.y, std::max(Flat(velocity).magnitude(), 20.0f) * 2.0f));
    }
    // Climbing slow: full power, with the brakes off.
    if (takingOff || (!final && climb > 0.1f && speed < 60.0f)) slider = 1.0f;
    hands_.SetSlider(gm, slider, dt);

    // A slow plane climbs no steeper than its speed keeps up: climbing over a peak at the
    // steepest asked, a slow one lost its speed on the way up and fell onto the peak.
    float steepestClimb =
        takingOff ? limit : limit * std::clamp((speed - kSlowClimb) / kClimbSpeedRoom, kLeastClimb, 1.0f);
    climb = std::clamp(climb, -limit, steepestClimb);
    float path = speed > 1.0f ? std::asin(std::clamp(velocity.y / speed, -1.0f, 1.0f)) : 0.0f;
    float noseUp = climb + 1.5f * (climb - path);

    // Turn: bank towards the target's bearing, unless the target lies inside the tightest
    // circle the plane can fly that way: then straight on to gain room first.
    const AeroplaneUserControl4Axis* input = body.object().GetComponent<AeroplaneUserControl4Axis>();
    float maxRoll = (input ? input->maxRollAngle : 80.0f) * Mathf::Deg2Rad;
    // The steepest bank the controls give, in shares of the roll limit: a held turn arrow
    // banks by the plane's rollValue, which may ask past the limit a tilt reaches.
    float reach = !runway && PilotHands::ButtonMode() && input ? std::max(1.0f, input->rollValue) : 1.0f;
    float steepest = maxRoll * maxBank * reach;
    float maxPitch = (input ? input->maxPitchAngle : 80.0f) * Mathf::Deg2Rad;
    // A ring chased for long is being circled: the turns are wider than learnt, so give it
    // more room before turning in again.
    float radius = std::max(Flat(velocity).magnitude(), 20.0f) / turnRate_ *
                   (sameRingFor_ > kCircling && !runway ? 1.8f : 1.0f);
    Vector3 right = Vector3::Cross(Vector3::up(), heading);
    float side = turn >= 0.0f ? 1.0f : -1.0f;
    Vector3 centre = Flat(pos) + right * (side * radius);
    float fromCentre = Flat(Flat(aim) - centre).magnitude();
    if (!final && fromCentre < radius * 1.35f && std::fabs(turn) > 0.5f) widening_ = true;
    if (fromCentre > radius * 1.7f || std::fabs(turn) < 0.3f || final || avoidSide_ != 0.0f || leading_)
        widening_ = false;
    if (runway && (plannedTurn_ != 0 || onLine_)) widening_ = false;  // the way planned has room
    float bank = widening_ ? 0.0f : std::clamp(turn * 2.0f, -steepest, steepest);
    if (plannedTurn_ != 0 && avoidSide_ == 0.0f) bank = static_cast<float>(plannedTurn_) * steepest;
    // Across a bend: the bank for the turn rate the lead-in asks, as a share of the rate
    // kept at the steepest bank.
    if (leading_ && avoidSide_ == 0.0f && climbOver_ < -1e8f)
        bank = std::clamp(leadTurn_ / steepRate_, -1.0f, 1.0f) * steepest;
    if (takingOff) {
        bank = 0.0f;
        if (plane.ForwardSpeed() < 50.0f) noseUp = 0.0f;
    }
    float rollAxis = std::clamp(bank / maxRoll, -reach, reach);
    // In a hard turn on the route the nose is pulled up a little as well, as a player tilts
    // back in a tight turn: the bank alone turns the plane wide. In full for a turn of more
    // than a radian still to go. With arrows the pull is asked of the taps too (a held turn
    // arrow pulls by the plane's pitchValue, the down arrow between turn taps by more).
    if (!runway && !takingOff)
        noseUp += (PilotHands::ButtonMode() ? kButtonPull : kTiltPull) * std::fabs(rollAxis) * maxPitch *
                  std::clamp((std::fabs(turn) - 0.3f) * 2.0f, 0.0f, 1.0f);
    float pitchAxis = std::clamp(-noseUp / maxPitch, -1.0f, 1.0f);

    // With arrows a full turn leaves no time to pull up: short of height, the climb comes first.
    // So does a path well below the climb asked.
    float lagging = (climb - path) / kPathLagging;
    float rollWeight = 2.0f * std::clamp(1.0f - std::max(short_ / 25.0f, lagging), 0.15f, 1.0f);
    hands_.Steer(gm, input, rollAxis, pitchAxis, rollWeight, dt);
}

// How fast the plane turns at its steepest bank, learnt from the turns it flies: the
// quickest turn seen, and the rate it keeps while banked near its limit.
void AutoPilot::LearnTurnRate(Vector3 heading, float speed, float dt, float roll) {
    if (hasHeading_ && dt > 0.0f && speed > 30.0f) {
        float rate = std::fabs(TurnAngle(lastHeading_, heading)) / dt;
        if (rate > turnRate_ && rate < 2.0f) turnRate_ += (rate - turnRate_) * std::min(1.0f, dt * 2.0f);
        if (roll > kSteepBank && rate < 2.0f) steepRate_ += (rate - steepRate_) * std::min(1.0f, dt * 0.5f);
    }
    lastHeading_ = heading;
    hasHeading_ = true;
}

// The parking drive: gas held, steered at the "win" bay.
void AutoPilot::Drive() {
    PlayerManager* player = manager->activePlayer();
    SceneObject* world = World();
    if (!player || !player->aeroplane || !world) return;
    CarDriver* car = player->aeroplane->GetComponent<CarDriver>();
    SceneObject* bay = FindTagged(world->transform(), {"win"});
    if (!car || !bay) return;
    targetName_ = bay->name;
    Vector3 local = player->aeroplane->transform().InverseTransformPoint(AimPoint(*bay));
    float turn = std::atan2(local.x, local.z);
    hands_.Drive(*manager, *car, true, turn > 0.05f ? 1 : turn < -0.05f ? -1 : 0);
}

}  // namespace tv

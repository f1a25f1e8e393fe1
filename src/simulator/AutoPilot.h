#pragma once
// The automatic pilot: flies the level through the player's own controls, with the hands
// of PilotHands: in tilt mode it tilts, in button mode it taps and holds the arrows, it moves
// the speed slider, presses the water button when it is offered and drives the parking
// vehicle; by keys (`byKeys`), it does all of that with key presses alone, and by pad
// (`byPad`) with a gamepad's presses alone. It never moves the
// plane itself, and it flies whatever steering mode is stored.
//
// It follows the route ring by ring (the first ring still shown under the world's
// "Route"), then the goal: a hoop or a drop zone is flown through; a runway goal is flown
// through low along the runway's centre line (AutoPilotWay.cpp), joined by the shortest way
// of full-rate turns from whichever end's final lies clear of the ground; the parking drive
// is steered to the "win" bay. Rays along the way it would fly (the turn onto a bearing,
// then straight on) keep it clear of hurdles: it climbs over what is low enough and flies
// round what is not. A ring inside the tightest circle the plane can turn is first given
// room by flying straight on (more room once a ring has been circled for a while). A fast
// plane (the jet) holds a planned speed on the route through its slider, and takes a ring
// whose bend its turning circle is too wide for across the bend, half of the turn before the
// ring and half after, slowed for it where the legs are short.
//
// Switched by `{"autopilot": true}` (or `"keys"`, `"pad"`) in a scripted run, by F8 in the windowed
// game, or `AutoPilot.SetEnabled`; the switch holds for the following levels too.

#include <string>

#include "platform/Describe.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "simulator/PilotHands.h"

namespace tv {

class Game_Manager;
class AeroplaneController;
class Rigidbody;

class AutoPilot : public Behaviour {
  public:
    Ref<Game_Manager> manager;
    Ref<SceneObject> waterButton;
    float cruiseSpeed = 0.75f;   // speed slider while on the route
    float routeSpeed = 78.0f;    // metres per second on the route, at most
    float landingSpeed = 58.0f;  // metres per second on the runway approach
    float clearance = 35.0f;     // metres kept above the ground ahead
    float lookAhead = 5.0f;      // seconds of flight checked for hurdles
    float maxClimb = 25.0f;      // degrees of climb or dive asked at most
    float maxBank = 1.0f;        // share of the plane's roll limit used in turns

    static bool enabled;
    static bool byKeys;  // its hands are key events (PilotHands::Way::Keys)
    static bool byPad;   // its hands are a gamepad's presses (PilotHands::Way::Pad)
    static void SetEnabled(bool on);
    static void SetByKeys(bool keys);
    static void SetByPad(bool pad);

    // Read-outs for tests and scripted runs.
    const std::string& targetName() const { return targetName_; }
    int ringsPassed() const { return ringsPassed_; }
    int ringCount() const { return ringCount_; }
    Vector3 aim() const { return aim_; }  // the point it makes for this frame

    void Describe(Describer& d) override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

  private:
    SceneObject* World() const;
    SceneObject* NextRing(SceneObject** after = nullptr);
    SceneObject* Goal() const;
    void Fly(AeroplaneController& plane, Transform& body);
    void Drive();
    Vector3 RunwayCarrot(const Transform& zone, Vector3 at, Vector3 heading, float ahead, float radius,
                         bool& low, float& height);
    Vector3 PlanTo(Vector3 at, Vector3 heading, Vector3 target, Vector3 targetHeading, float radius,
                   float& toGo);
    Vector3 ApproachLocal(const Transform& zone, Vector3 world) const;
    Vector3 ApproachWorld(const Transform& zone, Vector3 local) const;
    bool FinalClear(const Transform& zone) const;
    bool DirectClear(const Transform& zone, Vector3 at, Vector3 mid) const;
    static float GlideHeight(float distance);
    float SafeHeight(Vector3 from, Vector3 to, Vector3 velocity, const Rigidbody* self,
                     float clearanceNow) const;
    float SliderFor(float target, float speed) const;
    void LeadIn(Vector3 ring, Vector3 after, Vector3 pos, Vector3 heading, float speed, float& planned,
                bool leadSlow = false);
    float HoldSpeed(float target, float speed, float throttle, float dt);
    Vector3 ClearWay(Vector3 from, Vector3 heading, Vector3 want, float speed, float reach,
                     const Rigidbody* self);
    void LearnTurnRate(Vector3 heading, float speed, float dt, float roll);
    void Release();

    std::string targetName_;
    Vector3 aim_;
    std::string loggedTarget_;
    int ringsPassed_ = 0;
    int ringCount_ = 0;
    PilotHands hands_;
    bool waterDropped_ = false;
    bool widening_ = false;
    float sameRingFor_ = 0.0f;  // seconds the present ring has been made for
    bool onLine_ = false;       // following the runway's line (else making for a point on it far back)
    int plannedTurn_ = 0;       // a full-rate turn planned onto the line: 1 right, -1 left
    float approachEnd_ = 0.0f;
    bool runwayChosen_ = false;
    bool direct_ = false;     // straight for the stretch's middle, crossing it at a slant
    float directEnd_ = 1.0f;  // the end it comes in from so: 1 the runway's own, -1 the far one
    Vector3
        loopHeading_;  // the way the loop comes in through the ring  // the runway end is chosen for this
                       // approach  // the runway end the final is flown from: 1 the origin's, -1 the far one
    float avoidSide_ = 0.0f;   // the side a hurdle is being passed on: 1 right, -1 left
    float climbOver_ = -1e9f;  // height to clear when no way round is open
    bool hasHeading_ = false;
    Vector3 ringFrom_;  // where the plane was when it made for the present ring
    float lastSpeed_ = 0.0f;
    float throttleTrim_ = 0.0f;   // the throttle learnt to hold the speed
    bool fast_ = false;           // the plane has run well past the route's speed: a fast plane
    float slowAtFullFor_ = 0.0f;  // seconds a fast plane has stayed slow at full throttle
    Vector3 lastHeading_;
    float turnRate_ = 0.25f;   // radians per second at the steepest bank, learnt in flight
    float steepRate_ = 0.12f;  // radians per second kept in a turn banked near the limit
    bool leading_ = false;     // the present ring is taken across its bend
    float leadTurn_ = 0.0f;    // radians per second the lead-in turns at, positive to the right

    static constexpr float kFinalRoom =
        1000.0f;                               // metres of final before the stretch kept clear of the ground
    static constexpr float kStretch = 300.0f;  // the touch-down stretch's length
    static constexpr float kStretchHalfWidth = 30.0f;  // and half its width
    static constexpr float kOverStretch = 5.0f;        // metres over the paving at the stretch's middle
    static constexpr float kGlideSlope = 0.07f;        // height lost per metre on the glide
    static constexpr float kCarrotLead = 450.0f;       // metres ahead on the line the carrot stands
    static constexpr float kDirectFrom =
        1400.0f;  // metres from the stretch's middle a straight way in may begin
    static constexpr float kDirectReach =
        1.25f;  // the middle this far (in turning radii) from the turn's centre
    static constexpr float kDirectFacing = 1.2f;  // and at most this far (radians) off the heading
    static constexpr float kJoinRoom = 600.0f;    // metres back on the line it is joined, at least
    static constexpr float kPlanRoom = 1.25f;     // the turns planned are this much wider than the tightest
    static constexpr float kLeadInside =
        1.1f;  // the next ring this near the turning circle's centre (in radii) is led into
    static constexpr float kPathLagging =
        0.15f;  // radians of path below the climb asked that put the climb first
    static constexpr float kLeastTurn = 5.0f;        // metres of a planned turn worth banking for
    static constexpr float kLowFrom = 900.0f;        // metres from the stretch where the glide takes over
    static constexpr float kCircuitHeight = 35.0f;   // metres over the paving while not lined up
    static constexpr float kCircling = 60.0f;        // seconds on one ring taken as circling it
    static constexpr float kLeadRoom = 0.8f;         // share of the next leg a turn after a ring may take
    static constexpr float kLevelOff = 3.0f;         // seconds before such a ring its height is reached
    static constexpr float kLeadWidest = 1.0f;       // radians off the sight line a crossing is arced onto
    static constexpr float kFastMargin = 15.0f;      // metres per second past the route's speed: a fast plane
    static constexpr float kFullThrottle = 0.95f;    // a throttle this high is full power
    static constexpr float kNotFastMargin = 10.0f;   // metres per second below the route's speed at
                                                     // full power: not a fast plane
    static constexpr float kNotFastAfter = 5.0f;     // seconds so before it is taken for a slow one
    static constexpr float kSlowest = 58.0f;         // metres per second a bend is slowed to at most
    static constexpr float kSlowestTurn = 0.03f;     // radians per second a turn is taken to make at least
    static constexpr float kTiltPull = 0.085f;       // share of the pitch limit pulled in a hard tilted turn
    static constexpr float kButtonPull = 0.1f;       // and in a hard turn on the arrows
    static constexpr float kSlowClimb = 45.0f;       // metres per second at which the climb is least
    static constexpr float kClimbSpeedRoom = 15.0f;  // metres per second more for the steepest climb
    static constexpr float kLeastClimb = 0.2f;       // share of the steepest climb kept when slow
    static constexpr float kSteepBank = 0.5f;        // radians of bank taken as a steep turn
    static constexpr float kBrakesOff = 0.79f;       // the slider just below where the air brakes let go
    static constexpr float kClimbOverAngle = 0.2f;   // radians: steeper than this, go round instead
};

}  // namespace tv

#pragma once
// The automatic pilot: flies the level through the player's own controls. It moves the
// speed slider, writes the steering axes the tilt inputs write ("Mouse X" roll, "Mouse Y"
// pitch; in arrow-button mode it first presses the switch to tilt steering), presses the
// water button when it is offered and holds the parking vehicle's buttons. It never moves
// the plane itself.
//
// It follows the route ring by ring (the first ring still shown under the world's
// "Route"), then the goal: a hoop or a drop zone is flown through; a runway goal is reached
// by a final along the runway's axis, from whichever end's final lies clear of the ground,
// entered from well behind the touch-down stretch, on a glide to just above the paving at the
// approach speed (round again when it overshoots);
// the parking drive is steered to the "win" bay. Rays along the way it would fly (the turn
// onto a bearing, then straight on) keep it clear of hurdles: it climbs over what is low
// enough and flies round what is not. A ring inside the tightest circle the plane can turn
// is first given room by flying straight on (more room once a ring has been circled for a
// while); a fast plane eases its slider back.
//
// Switched by `{"autopilot": true}` in a scripted run, by F8 in the windowed game, or
// `AutoPilot.SetEnabled`; the switch holds for the following levels too.

#include <string>

#include "platform/Describe.h"
#include "platform/Math.h"
#include "platform/Object.h"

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
    static void SetEnabled(bool on);

    // Read-outs for tests and scripted runs.
    const std::string& targetName() const { return targetName_; }
    int ringsPassed() const { return ringsPassed_; }
    int ringCount() const { return ringCount_; }

    void Describe(Describer& d) override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

  private:
    SceneObject* World() const;
    SceneObject* NextRing();
    SceneObject* Goal() const;
    void Fly(AeroplaneController& plane, Transform& body);
    void Drive();
    Vector3 RunwayCarrot(const Transform& zone, Vector3 at, bool& final);
    Vector3 ApproachLocal(const Transform& zone, Vector3 world) const;
    Vector3 ApproachWorld(const Transform& zone, Vector3 local) const;
    bool FinalClear(const Transform& zone) const;
    static float GlideHeight(float z);
    float SafeHeight(Vector3 from, Vector3 to, Vector3 velocity, const Rigidbody* self,
                     float clearanceNow) const;
    float SliderFor(float target, float speed) const;
    Vector3 ClearWay(Vector3 from, Vector3 heading, Vector3 want, float speed, float reach,
                     const Rigidbody* self);
    void LearnTurnRate(Vector3 heading, float speed, float dt);
    void Release();

    std::string targetName_;
    std::string loggedTarget_;
    int ringsPassed_ = 0;
    int ringCount_ = 0;
    bool steering_ = false;
    bool driving_ = false;
    bool waterDropped_ = false;
    bool widening_ = false;
    bool onFinal_ = false;
    float sameRingFor_ = 0.0f;  // seconds the present ring has been made for
    float approachEnd_ = 0.0f;  // the runway end the final is flown from: 1 the origin's, -1 the far one
    float avoidSide_ = 0.0f;
    float climbOver_ = -1e9f;  // height to clear when no way round is open  // the side a hurdle is being
                               // passed on: 1 right, -1 left
    bool hasHeading_ = false;
    float lastSpeed_ = 0.0f;
    Vector3 lastHeading_;
    float turnRate_ = 0.25f;  // radians per second at the steepest bank, learnt in flight

    static constexpr float kFinalRoom = 1300.0f;    // metres before the touch-down stretch the final begins
    static constexpr float kGoRound = 350.0f;       // metres past its origin: missed, round again
    static constexpr float kStretch = 300.0f;       // the touch-down stretch's length
    static constexpr float kCircling = 60.0f;       // seconds on one ring taken as circling it
    static constexpr float kGlideSlope = 0.06f;     // height lost per metre on the final
    static constexpr float kClimbOverAngle = 0.2f;  // radians: steeper than this, go round instead
};

}  // namespace tv

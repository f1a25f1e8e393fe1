#pragma once
// The garage camera: keeps the camera on a sphere around a target, turned by drags,
// zoomed by the wheel or a pinch, optionally panned, all eased with one smoothing rate.
// Drags keep turning for a moment after the pointer stops and slow down smoothly.

#include <functional>
#include <optional>

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

enum class InputType { AUTOMATIC = 0, MOUSE = 1, TOUCH = 2 };
TV_ENUM_NAMES(InputType, "AUTOMATIC", "MOUSE", "TOUCH");

// Ray queries the camera makes of the scene (obstacles between it and the target, the
// ground below it). The physics layer installs them; without them nothing is hit.
struct OrbitRays {
    // Distance from `from` to the first thing on the segment to `to`, if any.
    std::function<std::optional<float>(Vector3 from, Vector3 to)> linecast;
    // Height of `from` above the ground straight below, if there is ground.
    std::function<std::optional<float>(Vector3 from)> groundDistance;
};

class SmoothOrbitCam : public Behaviour {
  public:
    static Ref<SmoothOrbitCam> Instance;
    static OrbitRays rays;

    Ref<Transform> target;
    bool useable = true;
    bool EnableOrbiting = true;
    int orbitKey = 0;  // mouse button held to orbit (0 primary); set at start
    float xSpeed = 10, ySpeed = 10;
    float distance = 5;
    float distanceMin = 3, distanceMax = 15;
    bool limitToXAxis = false, limitToYAxis = false;
    float yMinLimit = -20, yMaxLimit = 80;
    float xMinLimit = -360, xMaxLimit = 360;
    float smoothTime = 2;
    Quaternion rotation = Quaternion::identity();
    float velocityX = 0, velocityY = 0;  // degrees per frame
    bool enableZooming = true;
    float zoomSpeed = 1;
    bool enablePanning = false;
    Ref<SceneObject> targetPanCam;
    int panKey = -1;  // mouse button held to pan; -1 none
    float panSpeed = 1;
    bool LimitPan = false;
    Vector2 PanLimitsLeftRight, PanLimitsUpDown;
    float xOffset = 0, yOffset = 0;
    bool enableAutomaticOrbiting = false;
    float orbitingSpeed = 1;
    bool NoObjectsBetween = false;
    bool EnableGroundHovering = true;
    float GroundHoverDistance = 5;
    bool UiBlocksInteraction = false;
    InputType InputSelection = InputType::AUTOMATIC;
    Vector3 tempPanPosition;
    float velocityPanX = 0, velocityPanY = 0;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;
    void Describe(Describer& d) override;

    void CheckInput();
    void ResetValues();
    void CalcPan();
    void CalcPanMobile(float veloDeltaX, float veloDeltaY);

    float yaw() const { return rotationYAxis; }
    float pitch() const { return rotationXAxis; }
    float currentDistance() const { return lerpDistance; }
    bool touchInput() const { return useTouch; }

  private:
    bool InputAllowed() const { return !(UiBlocksInteraction && uiBlocking); }
    Vector2 MouseMovement() const;
    void ReadAngles();

    float lerpDistance = 5;
    float storedLimit = -20;
    float rotationYAxis = 0, rotationXAxis = 0;
    bool uiBlocking = false;
    bool useTouch = true;
    bool doOrbit = false;
    bool hasEventSystem = true;
    Vector2 lastMouse_;
    Vector2 mouseMove_;
};

}  // namespace tv

/*
 * Turns mouse or touch input into orbiting, zooming and panning around a target. Update samples
 * the mouse once a frame, and LateUpdate then adds input to running velocities, limits the angles
 * and places the camera. Orbit and distance move this object, while panning shifts a child camera
 * in local space, so the two do not disturb each other. Orbit velocities fade out after input
 * stops, but the pan values are kept and act as an offset.
 */
#include "menu/SmoothOrbitCam.h"

#include <cstring>

#include "platform/Engine.h"
#include "platform/Input.h"

namespace tv {

// Each Awake overwrites this, so the last camera to wake is the one found here.
Ref<SmoothOrbitCam> SmoothOrbitCam::Instance;
// Shared by all orbit cameras. While one of these callbacks is empty, the step of LateUpdate that
// needs it is skipped.
OrbitRays SmoothOrbitCam::rays;

namespace {
// Mouse movement in the units of a mouse axis: a tenth of a pixel.
constexpr float kMouseAxisPerPixel = 0.1f;

// Euler angles read back in [0, 360); the pitch limits are about the horizon.
float SignedAngle(float a) {
    // For example, 350 becomes -10, so a pitch just above the horizon is not clamped as if it were
    // far past the upper limit.
    return a > 180.0f ? a - 360.0f : a;
}
}  // namespace

void SmoothOrbitCam::Awake() {
    Instance = this;
}

// Every selection other than MOUSE is treated as touch.
void SmoothOrbitCam::CheckInput() {
    useTouch = InputSelection != InputType::MOUSE;
}

void SmoothOrbitCam::ReadAngles() {
    Vector3 e = transform().eulerAngles();
    rotationYAxis = SignedAngle(e.y);
    rotationXAxis = SignedAngle(e.x);
}

void SmoothOrbitCam::Start() {
    // Replaces whatever button the scene data set.
    orbitKey = 0;
    CheckInput();
    ReadAngles();
    // Starting at the full distance avoids a zoom on the first frames.
    lerpDistance = distance;
    // The ground step overwrites yMinLimit, and this copy is what it restores.
    storedLimit = yMinLimit;
    // Takes the first Camera found under the direct children, inactive ones included. The search
    // also ends after the first child if targetPanCam was already set.
    for (Transform* child : transform().children()) {
        for (auto* c : child->object().GetComponentsInChildren<Component>(true))
            if (std::strcmp(c->TypeName(), "Camera") == 0) {
                targetPanCam = &c->object();
                break;
            }
        if (targetPanCam) break;
    }
    lastMouse_ = Input::mousePosition();
}

// A pointer that moved while the garage was closed is no drag.
void SmoothOrbitCam::OnEnable() {
    lastMouse_ = Input::mousePosition();
    mouseMove_ = Vector2{};
}

Vector2 SmoothOrbitCam::MouseMovement() const {
    return mouseMove_;
}

void SmoothOrbitCam::Update() {
    Vector2 mouse = Input::mousePosition();
    // Ten pixels of travel count as 1. LateUpdate and CalcPan both use this one sample, so they
    // agree within a frame.
    mouseMove_ = (mouse - lastMouse_) * kMouseAxisPerPixel;
    lastMouse_ = mouse;
    if (hasEventSystem) uiBlocking = Input::IsPointerOverInterface();
}

void SmoothOrbitCam::CalcPan() {
    if (!InputAllowed()) return;
    velocityPanX += panSpeed * MouseMovement().x * 0.2f;
    velocityPanY += panSpeed * MouseMovement().y * 0.2f;
}

// For movement the caller has already scaled; it is added as it is.
void SmoothOrbitCam::CalcPanMobile(float veloDeltaX, float veloDeltaY) {
    if (!InputAllowed()) return;
    velocityPanX += veloDeltaX;
    velocityPanY += veloDeltaY;
}

// Stops the turning but keeps the pan in place by undoing the formula of step 9. With distance 20
// and a pan position of -6, the pan value becomes 3, which gives -6 again. The distance must not
// be zero.
void SmoothOrbitCam::ResetValues() {
    ReadAngles();
    velocityX = 0;
    velocityY = 0;
    velocityPanX = -tempPanPosition.x / (distance / 10.0f);
    velocityPanY = -tempPanPosition.y / (distance / 10.0f);
}

void SmoothOrbitCam::LateUpdate() {
    if (!target) return;
    float dt = Time::deltaTime();
    bool allowed = InputAllowed();
    int touches = Input::touchCount();

    // 1-2: orbit and zoom input.
    if (!useTouch) {
        doOrbit = Input::GetMouseButton(orbitKey);
        if (doOrbit && allowed) {
            // Not multiplied by dt, because the mouse movement is already the amount for this
            // frame.
            if (!limitToXAxis) velocityX += xSpeed * MouseMovement().x * 0.2f;
            if (!limitToYAxis) velocityY += ySpeed * MouseMovement().y * 0.2f;
        }
        if (enableZooming)
            distance = Mathf::Clamp(distance - 5.0f * Input::mouseScrollDelta().y * zoomSpeed, distanceMin,
                                    distanceMax);
    } else {
        if (touches == 1 && allowed) {
            Touch t = Input::GetTouch(0);
            // Rescales a touch's movement from its own time span to this frame: 0.016 s against
            // 0.032 s gives about 0.48. The added 0.001 prevents division by zero.
            float g = dt / (t.deltaTime + 0.001f);
            if (!limitToXAxis) velocityX += xSpeed * t.deltaPosition.x * g * 0.01f;
            if (!limitToYAxis) velocityY += ySpeed * t.deltaPosition.y * g * 0.01f;
        }
        if (touches == 2 && enableZooming) {
            Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
            // Subtracting each finger's movement gives its previous position. Fingers going from
            // 300 to 200 pixels apart give a pinch of 100, which moves the camera away.
            float before = Vector2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
            float now = Vector2::Distance(a.position, b.position);
            float pinch = before - now;
            if (allowed) {
                // The factor is so large that at ordinary settings even a small pinch asks for one
                // of the limits. The pinch therefore gives the direction, and the lerp below sets
                // the speed.
                float wanted =
                    Mathf::Clamp(distance + pinch * 100000.0f * zoomSpeed, distanceMin, distanceMax);
                distance = Mathf::Lerp(distance, wanted, Mathf::Clamp01(dt * smoothTime * 0.1f * zoomSpeed));
            }
        }
    }

    // 3: angles and the orbit rotation.
    rotationYAxis += velocityX;
    // Subtracted, so an upward drag lowers the pitch.
    rotationXAxis -= velocityY;
    // Two zeros mean no limit on that axis.
    if (yMinLimit != 0 || yMaxLimit != 0) rotationXAxis = Mathf::Clamp(rotationXAxis, yMinLimit, yMaxLimit);
    if (xMinLimit != 0 || xMaxLimit != 0) rotationYAxis = Mathf::Clamp(rotationYAxis, xMinLimit, xMaxLimit);
    Quaternion orbitRotation = Quaternion::Euler(rotationXAxis, rotationYAxis, 0);
    // When orbiting is off, the last rotation is kept and still used to place the camera.
    if (useable && EnableOrbiting) rotation = orbitRotation;

    // 4: panning input.
    if (useable) {
        if (useTouch) {
            // With panKey 0 a single finger pans, on top of the orbiting it already does in step
            // 1; with another value it takes two fingers, whose movements are averaged.
            if (touches == 2 && enablePanning && panKey != 0 && allowed) {
                Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
                Vector2 v = (a.deltaPosition + b.deltaPosition) * (0.5f * 0.05f * panSpeed) * dt /
                            (a.deltaTime + 0.001f);
                velocityPanX += v.x;
                velocityPanY += v.y;
            } else if (touches == 1 && enablePanning && panKey == 0 && allowed) {
                Touch a = Input::GetTouch(0);
                Vector2 v = a.deltaPosition * (0.05f * panSpeed) * dt / (a.deltaTime + 0.001f);
                velocityPanX += v.x;
                velocityPanY += v.y;
            }
        } else if (panKey >= 0 && Input::GetMouseButton(panKey) && enablePanning) {
            CalcPan();
        }
    }

    // 5: keep obstacles out of the line of sight.
    if (NoObjectsBetween && rays.linecast)
        if (auto hit = rays.linecast(target->position(), transform().position())) {
            float wanted = std::max(distance - *hit, distanceMin);
            distance = Mathf::Lerp(distance, wanted, Mathf::Clamp01(dt * smoothTime * 0.5f));
        }

    // 6: never look up from under the ground.
    if (EnableGroundHovering && rays.groundDistance)
        if (auto h = rays.groundDistance(transform().position())) {
            // Too close to the ground, the current pitch becomes the lower limit, so from the next
            // frame the camera can go no lower. Once it is above the hover height, the original
            // limit returns.
            if (*h > GroundHoverDistance) yMinLimit = storedLimit;
            if (*h < GroundHoverDistance) yMinLimit = rotationXAxis;
        }

    // 7: place the camera.
    lerpDistance = Mathf::Lerp(lerpDistance, distance, Mathf::Clamp01(smoothTime * dt));
    transform().setRotation(rotation);
    // The camera sits behind the target along the rotated z axis, while the offsets are added
    // unrotated. With no rotation, a distance of 10 and the target at the origin, it stands at
    // (xOffset, yOffset, -10).
    transform().setPosition(rotation * Vector3{0, 0, -lerpDistance} + target->position() +
                            Vector3{xOffset, yOffset, 0});

    // 8: ease the turning out (and towards the automatic orbit's speed).
    float k = Mathf::Clamp01(dt * smoothTime);
    // The next line pulls the result back towards 0, so the automatic turn settles below
    // orbitingSpeed: with k at 0.1, at about 0.47 of it.
    if (enableAutomaticOrbiting) velocityX = Mathf::Lerp(velocityX, orbitingSpeed, k);
    velocityX = Mathf::Lerp(velocityX, 0, k);
    velocityY = Mathf::Lerp(velocityY, 0, k);

    // 9: pan placement.
    tempPanPosition = Vector3{velocityPanX * distance / -10.0f, velocityPanY * distance / -10.0f, 0};
    if (targetPanCam && useable && enablePanning) {
        Transform& pan = targetPanCam->transform();
        Vector3 p =
            Vector3::Lerp(pan.localPosition(), tempPanPosition, Mathf::Clamp01(dt * smoothTime * 1.5f));
        // In both limit pairs x is the lower bound and y the upper. Only the camera's position is
        // limited, not the pan values behind it.
        if (LimitPan) {
            p.x = Mathf::Clamp(p.x, PanLimitsLeftRight.x, PanLimitsLeftRight.y);
            p.y = Mathf::Clamp(p.y, PanLimitsUpDown.x, PanLimitsUpDown.y);
        }
        pan.setLocalPosition(p);
    }
}

// The strings are the names scene data uses, so they must stay in step with it even if a member is
// renamed.
void SmoothOrbitCam::Describe(Describer& d) {
    d.Static("Instance", Instance);
    d.Field("target", target);
    d.Field("useable", useable);
    d.Field("EnableOrbiting", EnableOrbiting);
    d.Field("orbitKey", orbitKey);
    d.Field("xSpeed", xSpeed);
    d.Field("ySpeed", ySpeed);
    d.Field("distance", distance);
    d.Field("distanceMin", distanceMin);
    d.Field("distanceMax", distanceMax);
    d.Field("limitToXAxis", limitToXAxis);
    d.Field("limitToYAxis", limitToYAxis);
    d.Field("yMinLimit", yMinLimit);
    d.Field("yMaxLimit", yMaxLimit);
    d.Field("xMinLimit", xMinLimit);
    d.Field("xMaxLimit", xMaxLimit);
    d.Field("smoothTime", smoothTime);
    d.Field("rotation", rotation);
    d.Field("velocityX", velocityX);
    d.Field("velocityY", velocityY);
    d.Field("enableZooming", enableZooming);
    d.Field("zoomSpeed", zoomSpeed);
    d.Field("enablePanning", enablePanning);
    d.Field("targetPanCam", targetPanCam);
    d.Field("panKey", panKey);
    d.Field("panSpeed", panSpeed);
    d.Field("LimitPan", LimitPan);
    d.Field("PanLimitsLeftRight", PanLimitsLeftRight);
    d.Field("PanLimitsUpDown", PanLimitsUpDown);
    d.Field("xOffset", xOffset);
    d.Field("yOffset", yOffset);
    d.Field("enableAutomaticOrbiting", enableAutomaticOrbiting);
    d.Field("orbitingSpeed", orbitingSpeed);
    d.Field("NoObjectsBetween", NoObjectsBetween);
    d.Field("EnableGroundHovering", EnableGroundHovering);
    d.Field("GroundHoverDistance", GroundHoverDistance);
    d.Field("UiBlocksInteraction", UiBlocksInteraction);
    d.Field("InputSelection", InputSelection);
    d.Field("tempPanPosition", tempPanPosition);
    d.Field("velocityPanX", velocityPanX);
    d.Field("velocityPanY", velocityPanY);
    d.Property("yaw", &SmoothOrbitCam::yaw);
    d.Property("pitch", &SmoothOrbitCam::pitch);
    d.Property("currentDistance", &SmoothOrbitCam::currentDistance);
    d.Method("CheckInput", &SmoothOrbitCam::CheckInput);
    d.Method("ResetValues", &SmoothOrbitCam::ResetValues);
    d.Method("CalcPan", &SmoothOrbitCam::CalcPan);
    d.Method("CalcPanMobile", &SmoothOrbitCam::CalcPanMobile);
}

TV_COMPONENT(SmoothOrbitCam);

}  // namespace tv

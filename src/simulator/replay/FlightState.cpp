/*
 * Copies the game's global flight state into a FlightStart and writes it back, and keeps a running
 * 64-bit hash of where the flight is. TakeFlightStart and PutFlightStart are a pair over the same
 * fields: one added to the first must go into the second too, or a replay starts from whatever
 * value was left over. For the hash, Find picks the objects, Reset sets the starting value and
 * Step folds in one physics step, so two runs can agree only if they make these calls at the same
 * points.
 */
#include "simulator/replay/FlightState.h"

#include <cstring>

#include "platform/Engine.h"
#include "simulator/AutoPilot.h"
#include "simulator/Game_Manager.h"
#include "simulator/PlayerManager.h"
#include "simulator/flight/AeroplaneUserControl4Axis.h"
#include "simulator/flight/AutoCam.h"
#include "simulator/flight/CrossPlatformInputManager.h"

namespace tv {

namespace {
constexpr std::uint64_t kBasis = 1469598103934665603ull;  // FNV-1a
constexpr std::uint64_t kPrime = 1099511628211ull;
}  // namespace

FlightStart TakeFlightStart(Engine& engine) {
    using Flags = AeroplaneUserControl4Axis;
    FlightStart s;
    s.levelIndex = Game_Manager::levelIndex;
    s.checkPointValue = Game_Manager::checkPointValue;
    s.coinsValue = Game_Manager::coinsValue;
    s.totalvalue = Game_Manager::totalvalue;
    s.isLevelCompleted = Game_Manager::isLevelCompleted;
    s.isControlEnable = Game_Manager::controlEnabled();
    s.up = Flags::up;
    s.low = Flags::Low;
    s.left = Flags::Left;
    s.right = Flags::Right;
    s.controls = Flags::Controls;
    s.uppress = Flags::uppress;
    s.autopilot = AutoPilot::enabled;
    s.timeScale = engine.timeScale();
    MobileInput& registry = CrossPlatformInputManager::activeInput();
    s.axes = registry.AxisValues();
    s.buttons = registry.ButtonStates();
    s.virtualMouse = registry.virtualMousePosition();
    return s;
}

void PutFlightStart(const FlightStart& s, Engine* engine) {
    using Flags = AeroplaneUserControl4Axis;
    Game_Manager::levelIndex = s.levelIndex;
    Game_Manager::checkPointValue = s.checkPointValue;
    Game_Manager::coinsValue = s.coinsValue;
    Game_Manager::totalvalue = s.totalvalue;
    Game_Manager::isLevelCompleted = s.isLevelCompleted;
    Game_Manager::setControlEnabled(s.isControlEnable);
    Flags::up = s.up;
    Flags::Low = s.low;
    Flags::Left = s.left;
    Flags::Right = s.right;
    Flags::Controls = s.controls;
    Flags::uppress = s.uppress;
    AutoPilot::enabled = s.autopilot;
    if (engine) engine->setTimeScale(s.timeScale);
    MobileInput& registry = CrossPlatformInputManager::activeInput();
    registry.Restore(s.axes, s.buttons);
    registry.SetVirtualMousePositionX(s.virtualMouse.x);
    registry.SetVirtualMousePositionY(s.virtualMouse.y);
    registry.SetVirtualMousePositionZ(s.virtualMouse.z);
}

// Without a manager or an active player the references end up null rather than keeping the last
// level's objects; Step hashes a missing object as it does a hidden one.
void FlightPose::Find() {
    Game_Manager* gm = Game_Manager::instance();
    plane_ = gm ? gm->gamePlay_active_plane.get() : nullptr;
    rig_ = gm ? gm->gamePlayAeroplaneCamera.get() : nullptr;
    // The parking vehicle waits hidden until the drive begins; the plane's rules name it.
    PlayerManager* player = gm ? gm->activePlayer() : nullptr;
    car_ = player ? player->aeroplane.get() : nullptr;
}

void FlightPose::Reset() {
    hash_ = kBasis;
}

// Takes the bytes lowest first by shifting, so the result does not depend on the machine's byte
// order.
void FlightPose::Mix(std::uint32_t word) {
    for (int i = 0; i < 4; ++i) {
        hash_ ^= (word >> (8 * i)) & 0xffu;
        hash_ *= kPrime;
    }
}

void FlightPose::Step() {
    // The raw bits are hashed, not a rounded value: 0 and -0 differ, and so does the smallest
    // drift in a pose.
    auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    for (SceneObject* o : {plane_.get(), car_.get()}) {
        if (!o || !o->activeInHierarchy()) {
            // A hidden object adds one zero word in place of its seven pose words, so the vehicle
            // appearing a step early or late shows in the checksum as well.
            Mix(0);
            continue;
        }
        const Transform& t = o->transform();
        Vector3 p = t.position();
        Quaternion q = t.rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) Mix(bits(f));
    }
    Mix(static_cast<std::uint32_t>(Game_Manager::checkPointValue));
    Mix(static_cast<std::uint32_t>(Game_Manager::coinsValue));
}

// Tries the camera's target if it is active, then the vehicle if it is active, then the plane,
// which may be hidden or null.
SceneObject* FlightPose::focus() const {
    if (rig_)
        if (auto* cam = rig_->GetComponentInChildren<AutoCam>(true))
            if (Transform* target = cam->Target(); target && target->object().activeInHierarchy())
                return &target->object();
    if (car_ && car_->activeInHierarchy()) return car_.get();
    return plane_.get();
}

}  // namespace tv

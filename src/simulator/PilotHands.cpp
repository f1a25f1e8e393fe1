#include "simulator/PilotHands.h"

#include <algorithm>
#include <cmath>

#include "foundation/StoredKeys.h"
#include "platform/Engine.h"
#include "platform/KeyEvents.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scripting.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "simulator/CarDriver.h"
#include "simulator/Game_Manager.h"
#include "simulator/PlayerManager.h"
#include "simulator/buttonscontroller.h"
#include "simulator/flight/AeroplaneUserControl4Axis.h"
#include "simulator/flight/CrossPlatformInputManager.h"

namespace tv {

namespace {

using Flags = AeroplaneUserControl4Axis;

// How fast the arrow keys tilt the device in tilt mode, in axis units a second: to a full
// tilt in a sixth of a second.
constexpr float kKeyTiltRate = 6.0f;
// The slider by keys: a press steps it a tenth; presses come at most this often.
constexpr float kSliderStep = 0.1f;
constexpr float kSliderTapGap = 0.12f;
constexpr float kKeyPress = 0.04f;  // seconds a tapped key is held
// A pad is read as it stands at each of the window's frames, not as a queue of events: a
// press shorter than a frame or two can fall between two readings, so the pad's are longer.
constexpr float kPadPress = 0.1f;

}  // namespace

// ---- taps ----

void TapModulator::Reset() {
    owed_ = {};
    delivered_ = {};
    holding_ = 0;
    heldFor_ = 1e9f;
}

// The nearest point to `want` that holding the settings in turn can give on average (their
// convex hull), nearness weighing a roll `rollWeight` times a pitch: what is out of reach is
// asked for as near as it can be, so nothing is owed that taps can never pay.
Vector2 TapModulator::Reachable(Vector2 want, const std::vector<Vector2>& given, float rollWeight) {
    float sx = std::sqrt(std::max(rollWeight, 1e-3f));
    auto scaled = [sx](Vector2 v) { return Vector2{v.x * sx, v.y}; };
    // The hull, anticlockwise (a gift wrap: the settings are few).
    std::vector<Vector2> pts;
    for (Vector2 g : given) pts.push_back(scaled(g));
    std::vector<Vector2> hull;
    size_t start = 0;
    for (size_t k = 1; k < pts.size(); ++k)
        if (pts[k].x < pts[start].x || (pts[k].x == pts[start].x && pts[k].y < pts[start].y)) start = k;
    size_t at = start;
    do {
        hull.push_back(pts[at]);
        size_t next = (at + 1) % pts.size();
        for (size_t k = 0; k < pts.size(); ++k) {
            Vector2 a = pts[next] - pts[at], b = pts[k] - pts[at];
            float cross = a.x * b.y - a.y * b.x;
            if (cross < -1e-6f || (std::fabs(cross) <= 1e-6f && b.sqrMagnitude() > a.sqrMagnitude()))
                next = k;
        }
        at = next;
    } while (at != start && hull.size() <= pts.size());
    Vector2 w = scaled(want);
    if (hull.size() < 3) return want;
    bool inside = true;
    for (size_t k = 0; k < hull.size(); ++k) {
        Vector2 a = hull[k], b = hull[(k + 1) % hull.size()];
        if ((b.x - a.x) * (w.y - a.y) - (b.y - a.y) * (w.x - a.x) < 0.0f) inside = false;
    }
    if (inside) return want;
    Vector2 best = hull[0];
    float bestDistance = 1e30f;
    for (size_t k = 0; k < hull.size(); ++k) {
        Vector2 a = hull[k], ab = hull[(k + 1) % hull.size()] - a;
        float t = std::clamp(((w.x - a.x) * ab.x + (w.y - a.y) * ab.y) / std::max(ab.sqrMagnitude(), 1e-9f),
                             0.0f, 1.0f);
        Vector2 p = a + ab * t;
        float d = (p - w).sqrMagnitude();
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return {best.x / sx, best.y};
}

int TapModulator::Next(Vector2 want, const std::vector<Vector2>& given, float rampRate, float rollWeight,
                       float dt) {
    if (given.empty()) return 0;
    want = Reachable(want, given, rollWeight);
    holding_ = std::clamp(holding_, 0, static_cast<int>(given.size()) - 1);
    // What the held setting gave over the frame that ends now.
    Vector2 target = given[static_cast<size_t>(holding_)];
    if (rampRate > 0.0f) {
        delivered_ = {Mathf::MoveTowards(delivered_.x, target.x, rampRate * dt),
                      Mathf::MoveTowards(delivered_.y, target.y, rampRate * dt)};
    } else {
        delivered_ = target;
    }
    owed_ += (want - delivered_) * dt;
    owed_ = {std::clamp(owed_.x, -kMostOwed, kMostOwed), std::clamp(owed_.y, -kMostOwed, kMostOwed)};
    heldFor_ += dt;
    if (heldFor_ < kShortestTap) return holding_;
    int best = holding_;
    float bestCost = 1e30f;
    for (size_t k = 0; k < given.size(); ++k) {
        Vector2 after = owed_ + (want - given[k]) * kShortestTap;
        float cost = rollWeight * after.x * after.x + after.y * after.y;
        // Staying on costs nothing extra: a tie keeps the hands still.
        if (cost < bestCost - 1e-9f || (static_cast<int>(k) == holding_ && cost <= bestCost + 1e-9f)) {
            bestCost = cost;
            best = static_cast<int>(k);
        }
    }
    if (best != holding_) {
        holding_ = best;
        heldFor_ = 0.0f;
    }
    return holding_;
}

// ---- the hands ----

bool PilotHands::ButtonMode() {
    // Asked every frame: the key made into a string once, not on each ask.
    static const std::string kControlType = Keys::MobileControlType;
    return Prefs::GetInt(kControlType) == 1 && Flags::Controls;
}

namespace {
// The pad control that sends each key the hands press (README's controls table).
const char* PadControlFor(KeyCode key) {
    switch (key) {
        case KeyCode::UpArrow:
            return "dpup";
        case KeyCode::DownArrow:
            return "dpdown";
        case KeyCode::LeftArrow:
            return "dpleft";
        case KeyCode::RightArrow:
            return "dpright";
        case KeyCode::W:
            return "righttrigger";
        case KeyCode::S:
            return "lefttrigger";
        case KeyCode::Space:
            return "x";
        default:
            return nullptr;
    }
}
}  // namespace

void PilotHands::Key(KeyCode key, bool down) {
    if (way_ == Way::Pad) {
        const char* control = PadControlFor(key);
        std::string error;
        if (control && Scripting::padHook() && !Scripting::padHook()(control, down ? 1.0f : 0.0f, error))
            Log::Warningf("The automatic pilot's pad: {}", error);
        return;
    }
    if (engine_) KeyEvents::Send(*engine_, key, down);
}

void PilotHands::Steer(Game_Manager& gm, const AeroplaneUserControl4Axis* input, float roll, float pitch,
                       float rollWeight, float dt) {
    engine_ = &gm.engine();
    bool buttons = ButtonMode();
    if (buttons != buttonMode_ || !steering_) {
        // A new mode (or a new start): the taps begin afresh from nothing held.
        HoldArrows(gm, {});
        if (steering_ && !buttons) Centre(gm);
        taps_.Reset();
        buttonMode_ = buttons;
        given_.clear();
        arrowsOf_.clear();
        auto add = [this](Vector2 v, std::array<bool, kArrowCount> a) {
            given_.push_back(v);
            arrowsOf_.push_back(a);
        };
        if (buttons) {
            // The flight input's button overrides: a turn arrow banks by rollValue and pitches the
            // nose up by pitchValue; up lowers the nose, down raises it; none flies level.
            float nose = input ? input->pitchValue : 0.4f;
            float bank = input ? input->rollValue : 1.0f;
            add({0, 0}, {});
            add({bank, -nose}, {false, false, false, true});
            add({-bank, -nose}, {false, false, true, false});
            add({0, 1}, {true, false, false, false});
            add({0, -1}, {false, true, false, false});
        } else {
            // Tilt by the arrow keys: left/right and up/down each tilt their own way.
            for (int r = -1; r <= 1; ++r)
                for (int p = -1; p <= 1; ++p)
                    add({static_cast<float>(r), static_cast<float>(p)}, {p > 0, p < 0, r<0, r> 0});
        }
    }
    steering_ = true;
    // A turn arrow may bank past the tilt's full (rollValue above 1): as far as it goes.
    float most = buttons && input ? std::max(1.0f, input->rollValue) : 1.0f;
    roll = std::clamp(roll, -most, most);
    pitch = std::clamp(pitch, -1.0f, 1.0f);
    if (!buttons && way_ == Way::Controls) {
        CrossPlatformInputManager::SetAxis("Mouse X", roll);
        CrossPlatformInputManager::SetAxis("Mouse Y", pitch);
        return;
    }
    float ramp = buttons ? 0.0f : kKeyTiltRate;
    int k = taps_.Next({roll, pitch}, given_, ramp, rollWeight, dt);
    HoldArrows(gm, arrowsOf_[static_cast<size_t>(k)]);
}

void PilotHands::Centre(Game_Manager& gm) {
    engine_ = &gm.engine();
    HoldArrows(gm, {});
    if (way_ == Way::Controls) {
        CrossPlatformInputManager::SetAxis("Mouse X", 0.0f);
        CrossPlatformInputManager::SetAxis("Mouse Y", 0.0f);
    }
    taps_.Reset();
}

// Presses and releases what changed: by keys the arrow keys, else the arrows' own handlers.
void PilotHands::HoldArrows(Game_Manager& gm, std::array<bool, kArrowCount> held) {
    static constexpr KeyCode kKeys[kArrowCount] = {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow,
                                                   KeyCode::RightArrow};
    using Handler = void (buttonscontroller::*)();
    static constexpr Handler kDown[kArrowCount] = {
        &buttonscontroller::UP_pointerDown, &buttonscontroller::Down_pointerDown,
        &buttonscontroller::Left_pointerDown, &buttonscontroller::Right_pointerDown};
    static constexpr Handler kUp[kArrowCount] = {
        &buttonscontroller::UP_pointerUp, &buttonscontroller::Down_pointerUp,
        &buttonscontroller::Left_pointerUp, &buttonscontroller::Right_pointerUp};
    // Releases first, so that up and down never read as both held.
    for (bool pressing : {false, true})
        for (int a = 0; a < kArrowCount; ++a) {
            if (held[a] == arrows_[a] || held[a] != pressing) continue;
            arrows_[a] = held[a];
            if (Pressing()) {
                Key(kKeys[a], held[a]);
            } else if (gm.btnController) {
                buttonscontroller& b = *gm.btnController;
                (b.*(held[a] ? kDown[a] : kUp[a]))();
            }
        }
}

void PilotHands::SetSlider(Game_Manager& gm, float value, float dt) {
    engine_ = &gm.engine();
    if (waterPressFor_ >= 0.0f && (waterPressFor_ += dt) >= kPadPress) {
        Key(KeyCode::Space, false);
        waterPressFor_ = -1.0f;
    }
    Slider* slider = gm.speedSlider.get();
    if (!slider) return;
    if (!Pressing()) {
        if (std::fabs(slider->value() - value) > 1e-3f) slider->setValue(value);
        return;
    }
    // By keys: tap W or S a step at a time towards the value, as near as steps reach.
    sinceSliderTap_ += dt;
    if (sliderKey_ != KeyCode::None) {
        sliderKeyFor_ += dt;
        if (sliderKeyFor_ >= (way_ == Way::Pad ? kPadPress : kKeyPress)) {
            Key(sliderKey_, false);
            sliderKey_ = KeyCode::None;
            sinceSliderTap_ = 0.0f;
        }
        return;
    }
    float diff = value - slider->value();
    if (std::fabs(diff) < kSliderStep * 0.5f || sinceSliderTap_ < kSliderTapGap) return;
    sliderKey_ = diff > 0.0f ? KeyCode::W : KeyCode::S;
    sliderKeyFor_ = 0.0f;
    Key(sliderKey_, true);
}

void PilotHands::DropWater(Game_Manager& gm) {
    engine_ = &gm.engine();
    if (way_ == Way::Pad) {
        // Let go by SetSlider, a pad press's length later.
        Key(KeyCode::Space, true);
        waterPressFor_ = 0.0f;
        return;
    }
    if (Pressing()) {
        Key(KeyCode::Space, true);
        Key(KeyCode::Space, false);
        return;
    }
    if (gm.waterButton)
        if (Button* b = gm.waterButton->GetComponent<Button>()) b->onClick.Invoke();
}

void PilotHands::Drive(Game_Manager& gm, CarDriver& car, bool gas, int turn) {
    engine_ = &gm.engine();
    // The flight's keys let go first: the vehicle reads the same ones (a held down arrow, or
    // S left down from a slider tap, would be its reverse).
    if (steering_) {
        Centre(gm);
        steering_ = false;
    }
    if (sliderKey_ != KeyCode::None) {
        Key(sliderKey_, false);
        sliderKey_ = KeyCode::None;
    }
    driving_ = true;
    std::array<bool, 3> want{gas, turn<0, turn> 0};
    if (way_ == Way::Controls) {
        car.Gas(want[0]);
        car.SteerLeft(want[1]);
        car.SteerRight(want[2]);
        return;
    }
    static constexpr KeyCode kCarKeys[3] = {KeyCode::UpArrow, KeyCode::LeftArrow, KeyCode::RightArrow};
    for (size_t k = 0; k < 3; ++k)
        if (want[k] != carKeys_[k]) {
            carKeys_[k] = want[k];
            Key(kCarKeys[k], want[k]);
        }
}

void PilotHands::Release(Game_Manager* gm) {
    if (steering_ && gm) {
        Centre(*gm);
        steering_ = false;
    }
    if (sliderKey_ != KeyCode::None) {
        Key(sliderKey_, false);
        sliderKey_ = KeyCode::None;
    }
    if (driving_) {
        driving_ = false;
        for (size_t k = 0; k < 3; ++k)
            if (carKeys_[k]) {
                carKeys_[k] = false;
                static constexpr KeyCode kCarKeys[3] = {KeyCode::UpArrow, KeyCode::LeftArrow,
                                                        KeyCode::RightArrow};
                Key(kCarKeys[k], false);
            }
        if (gm && way_ == Way::Controls)
            if (PlayerManager* p = gm->activePlayer())
                if (p->aeroplane)
                    if (CarDriver* car = p->aeroplane->GetComponent<CarDriver>()) {
                        car->Gas(false);
                        car->SteerLeft(false);
                        car->SteerRight(false);
                    }
    }
}

}  // namespace tv

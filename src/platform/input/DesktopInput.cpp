/*
 * Turns SDL events into the game's InputState. Handle routes each event: keys, pad buttons, sticks
 * and triggers all end in SetSource, which merges them into one held state per key, while mouse
 * and touch are written to the state directly. What must outlast a frame (key sources, fingers,
 * pads, numpad flags) is kept in this object. EndFrame derives the tilt from what the events left
 * behind, so it belongs after the frame's events. ReleaseAll clears everything held when the
 * window loses focus.
 */
#include "platform/input/DesktopInput.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace tv {

namespace {
size_t Index(KeyCode k) {
    return static_cast<size_t>(k);
}

// Several buttons may share a key, as B and Start do with Escape. Each key returned here must also
// be in the list in RefreshPadKeys, or its button does nothing.
KeyCode KeyForPadButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return KeyCode::UpArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return KeyCode::DownArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return KeyCode::LeftArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return KeyCode::RightArrow;
        case SDL_CONTROLLER_BUTTON_A:
            return KeyCode::Return;
        case SDL_CONTROLLER_BUTTON_B:
            return KeyCode::Escape;
        case SDL_CONTROLLER_BUTTON_START:
            return KeyCode::Escape;
        case SDL_CONTROLLER_BUTTON_X:
            return KeyCode::Space;
        case SDL_CONTROLLER_BUTTON_Y:
            return KeyCode::B;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return KeyCode::F;
        default:
            return KeyCode::None;
    }
}

// SDL's axis runs from -32768 to 32767, so full negative divides to slightly below -1 and is
// clamped.
float Axis(Sint16 v) {
    return Mathf::Clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
}
}  // namespace

// Destroy this before SDL's game controller subsystem shuts down, because the handles belong to
// it. A pad known only from its events has no handle to close.
DesktopInput::~DesktopInput() {
    for (auto& p : pads_)
        if (p.handle) SDL_GameControllerClose(p.handle);
}

// Scancodes name physical positions, so the mapping does not follow the keyboard layout. The three
// ranges rely on KeyCode listing A to Z, Alpha1 to Alpha9 and F1 to F12 in the same unbroken order
// as SDL: SDL_SCANCODE_C is A + 2 and becomes KeyCode::A + 2.
KeyCode DesktopInput::KeyFromScancode(SDL_Scancode c) {
    if (c >= SDL_SCANCODE_A && c <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - SDL_SCANCODE_A));
    if (c >= SDL_SCANCODE_1 && c <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (c - SDL_SCANCODE_1));
    if (c >= SDL_SCANCODE_F1 && c <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (c - SDL_SCANCODE_F1));
    switch (c) {
        // SDL places 0 after 9, so it falls outside the range above.
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        // The back button of an Android device arrives as this scancode.
        case SDL_SCANCODE_AC_BACK:
            return KeyCode::Escape;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::Return;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT:
            return KeyCode::RightAlt;
        case SDL_SCANCODE_PAGEUP:
            return KeyCode::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return KeyCode::PageDown;
        case SDL_SCANCODE_HOME:
            return KeyCode::Home;
        case SDL_SCANCODE_END:
            return KeyCode::End;
        // Plus shares this key with = on a US keyboard, and it counts without Shift.
        case SDL_SCANCODE_EQUALS:
            return KeyCode::Plus;
        case SDL_SCANCODE_KP_PLUS:
            return KeyCode::Plus;
        case SDL_SCANCODE_MINUS:
            return KeyCode::Minus;
        case SDL_SCANCODE_KP_MINUS:
            return KeyCode::Minus;
        default:
            return KeyCode::None;
    }
}

// Each key has a byte with one bit per source, and the game hears only of changes between no
// source and some source. If Return is held on the keyboard and by pad button A, letting go of A
// clears one bit but the key stays down.
void DesktopInput::SetSource(InputState& in, KeyCode key, Source source, bool on) {
    if (key == KeyCode::None) return;
    std::uint8_t& s = sources_[Index(key)];
    bool before = s != 0;
    s = on ? static_cast<std::uint8_t>(s | source) : static_cast<std::uint8_t>(s & ~source);
    bool after = s != 0;
    if (before != after) in.SetKey(key, after);
}

void DesktopInput::BeginFrame(InputState& in) {
    in.BeginFrame();
}

void DesktopInput::Handle(const SDL_Event& e, InputState& in) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat would add nothing: the key is already held.
            if (e.key.repeat) return;
            bool down = e.type == SDL_KEYDOWN;
            // These four numpad keys steer the tilt only. They set flags for EndFrame and never
            // become a KeyCode.
            switch (e.key.keysym.scancode) {
                case SDL_SCANCODE_KP_8:
                    numpadForward_ = down;
                    return;
                case SDL_SCANCODE_KP_2:
                    numpadBack_ = down;
                    return;
                case SDL_SCANCODE_KP_4:
                    numpadLeft_ = down;
                    return;
                case SDL_SCANCODE_KP_6:
                    numpadRight_ = down;
                    return;
                default:
                    break;
            }
            SetSource(in, KeyFromScancode(e.key.keysym.scancode), kKeyboard, down);
            return;
        }
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events out of touches. Those are skipped here and below, since
            // HandleTouch already reports the finger.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            // SDL counts y down from the top, the game up from the bottom: in a window 720 high, y
            // 0 becomes 719 and y 719 becomes 0.
            in.mousePosition = {static_cast<float>(e.motion.x),
                                static_cast<float>(in.screenHeight - 1 - e.motion.y)};
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            in.mousePosition = {static_cast<float>(e.button.x),
                                static_cast<float>(in.screenHeight - 1 - e.button.y)};
            int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
            in.SetMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            // A flipped wheel reports reversed amounts; the sign turns them back.
            float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            in.mouseScroll += Vector2{e.wheel.preciseX, e.wheel.preciseY} * sign;
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleTouch(e.tfinger, in);
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                // An empty size is ignored so the last usable one stays in place for the position
                // sums.
                if (e.window.data1 > 0 && e.window.data2 > 0) {
                    in.screenWidth = e.window.data1;
                    in.screenHeight = e.window.data2;
                }
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Key releases go to another window once focus is gone, so without this a held key
                // would stay down.
                ReleaseAll(in);
            }
            return;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            HandleController(e, in);
            return;
        default:
            return;
    }
}

// Follows a finger from down to up. fingers_ links SDL's touch and finger ids to the small id the
// game sees, and the matching Touch in the input state carries position and phase. Touches that
// SDL makes out of mouse events are skipped, as the mouse is handled on its own.
void DesktopInput::HandleTouch(const SDL_TouchFingerEvent& e, InputState& in) {
    if (e.touchId == SDL_MOUSE_TOUCHID) return;
    float w = static_cast<float>(in.screenWidth), h = static_cast<float>(in.screenHeight);
    // SDL gives finger positions as fractions of the window with y downwards: (0.25, 0.25) in a
    // 1280 by 720 window becomes (320, 540).
    Vector2 position{e.x * w, (1.0f - e.y) * h};
    auto finger = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) {
        return f.touch == e.touchId && f.finger == e.fingerId;
    });
    auto touchOf = [&](int id) {
        return std::find_if(in.touches.begin(), in.touches.end(),
                            [id](const Touch& t) { return t.fingerId == id; });
    };
    if (e.type == SDL_FINGERDOWN) {
        if (finger != fingers_.end()) return;  // a repeated down for a finger already held
        // Like a phone: the lowest number that no finger (nor a touch ending this frame) holds.
        int id = 0;
        // With fingers 0 and 2 held, a new finger gets 1. Testing the touches as well keeps two
        // entries from sharing an id.
        while (std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; }) ||
               touchOf(id) != in.touches.end())
            ++id;
        fingers_.push_back({e.touchId, e.fingerId, id, e.timestamp});
        Touch t;
        t.fingerId = id;
        t.position = position;
        t.phase = TouchPhase::Began;
        in.touches.push_back(t);
        return;
    }
    if (finger == fingers_.end()) return;  // began before we were listening
    auto t = touchOf(finger->id);
    if (t == in.touches.end()) return;
    Vector2 moved = position - t->position;
    t->position = position;
    // Added up, not replaced: steps of 3 and 4 pixels before the touch is reset leave 7.
    t->deltaPosition += moved;
    if (moved != Vector2{}) {
        // SDL timestamps are in milliseconds; for a first move, the time runs from the finger
        // going down.
        t->deltaTime = static_cast<float>(e.timestamp - finger->lastMove) / 1000.0f;
        finger->lastMove = e.timestamp;
    }
    if (e.type == SDL_FINGERUP) {
        t->phase = TouchPhase::Ended;
        // A later event for this finger finds no entry and is dropped until it goes down again.
        fingers_.erase(finger);
    } else if (t->phase != TouchPhase::Began && moved != Vector2{}) {
        t->phase = TouchPhase::Moved;
    }
}

// Adds an entry for an id not seen before, with no handle until the pad is opened. Use the
// reference before pads_ changes again, as adding or removing a pad may move the entries.
DesktopInput::Pad& DesktopInput::PadFor(SDL_JoystickID id) {
    for (auto& p : pads_)
        if (p.id == id) return p;
    pads_.push_back({});
    pads_.back().id = id;
    return pads_.back();
}

// Works out the key state afresh from all pads rather than from the one event. That way B and
// Start can both hold Escape, two pads can hold the same key, and removing a pad lets go of only
// what no other pad holds.
void DesktopInput::RefreshPadKeys(InputState& in) {
    for (KeyCode key : {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow,
                        KeyCode::Return, KeyCode::Escape, KeyCode::Space, KeyCode::B, KeyCode::F}) {
        bool on = false;
        for (auto& p : pads_)
            for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
                if (p.buttons[static_cast<size_t>(b)] && KeyForPadButton(b) == key) on = true;
        SetSource(in, key, kPadButton, on);
    }
    // The left stick as arrow keys, with a little hysteresis so it does not flicker.
    auto stick = [&](KeyCode key, float v) {
        // Looks at the stick's own bit, not at whether the key is held, so an arrow key held on
        // the keyboard does not make the stick use the release threshold.
        bool was = (sources_[Index(key)] & kStick) != 0;
        SetSource(in, key, kStick, was ? v > stickRelease : v > stickPress);
    };
    Vector2 left = leftStick();
    // Opposite directions are tested with the sign turned, so one positive threshold serves both.
    stick(KeyCode::RightArrow, left.x);
    stick(KeyCode::LeftArrow, -left.x);
    stick(KeyCode::UpArrow, left.y);
    stick(KeyCode::DownArrow, -left.y);
    // The triggers are the throttle: right Page Up, left Page Down (the speed slider in flight).
    float up = 0.0f, down = 0.0f;
    // The trigger pulled furthest on any pad counts, separately for left and right.
    for (auto& p : pads_) {
        up = std::max(up, p.trigger);
        down = std::max(down, p.leftTrigger);
    }
    auto trigger = [&](KeyCode key, float v) {
        bool was = (sources_[Index(key)] & kTrigger) != 0;
        SetSource(in, key, kTrigger, was ? v > stickRelease : v > stickPress);
    };
    trigger(KeyCode::PageUp, up);
    trigger(KeyCode::PageDown, down);
}

void DesktopInput::HandleController(const SDL_Event& e, InputState& in) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // For an added pad, which is a device index; the other controller events carry the
            // instance id. The id has to be read from the opened handle, or later events would not
            // find this pad.
            SDL_GameController* handle = SDL_GameControllerOpen(e.cdevice.which);
            if (!handle) {
                Log::Warningf("Gamepad {} could not be opened: {}", e.cdevice.which, SDL_GetError());
                return;
            }
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
            Pad& pad = PadFor(id);
            // Opening a pad that is already open can return the same handle, which must then stay
            // open.
            if (pad.handle && pad.handle != handle) SDL_GameControllerClose(pad.handle);
            pad.handle = handle;
            Log::Infof("Gamepad connected: {}",
                       SDL_GameControllerName(handle) ? SDL_GameControllerName(handle) : "?");
            return;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = std::find_if(pads_.begin(), pads_.end(),
                                   [&](const Pad& p) { return p.id == e.cdevice.which; });
            if (it == pads_.end()) return;
            if (it->handle) SDL_GameControllerClose(it->handle);
            pads_.erase(it);
            RefreshPadKeys(in);  // whatever it held is let go
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // The button number is used as an array index below.
            if (e.cbutton.button >= SDL_CONTROLLER_BUTTON_MAX) return;
            PadFor(e.cbutton.which).buttons[e.cbutton.button] = e.type == SDL_CONTROLLERBUTTONDOWN;
            RefreshPadKeys(in);
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad& pad = PadFor(e.caxis.which);
            float v = Axis(e.caxis.value);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    pad.left.x = v;
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    pad.left.y = -v;
                    break;  // SDL's y grows downwards
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    pad.right.x = v;
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    pad.right.y = -v;
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    // A trigger rests at 0, so negative readings are dropped.
                    pad.trigger = std::max(0.0f, v);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    pad.leftTrigger = std::max(0.0f, v);
                    break;
                default:
                    break;
            }
            RefreshPadKeys(in);
            return;
        }
        default:
            return;
    }
}

// Strengths run to 0xFFFF, so the low-frequency motor gets about 38% and the high-frequency one
// about 63%, for 180 ms. A new call replaces a rumble still running.
void DesktopInput::Rumble() {
    constexpr Uint16 kLow = 0x6000, kHigh = 0xA000;
    constexpr Uint32 kMilliseconds = 180;
    for (auto& p : pads_)
        if (p.handle) SDL_GameControllerRumble(p.handle, kLow, kHigh, kMilliseconds);
}

// Takes the whole vector of the pad pushed furthest, never x from one and y from another.
// Comparing squared lengths gives the same winner without a root, and on a tie the earlier pad
// stays.
Vector2 DesktopInput::Strongest(bool left) const {
    Vector2 best;
    for (auto& p : pads_) {
        Vector2 v = left ? p.left : p.right;
        if (v.sqrMagnitude() > best.sqrMagnitude()) best = v;
    }
    return best;
}

Vector2 DesktopInput::leftStick() const {
    return Strongest(true);
}
Vector2 DesktopInput::rightStick() const {
    return Strongest(false);
}

// Also forgets what the pads were last known to hold, but keeps their handles open, so they work
// again with their next event.
void DesktopInput::ReleaseAll(InputState& in) {
    for (size_t k = 0; k < sources_.size(); ++k)
        if (sources_[k]) {
            // With the bits cleared, a key release that arrives later changes nothing and is not
            // reported twice.
            sources_[k] = 0;
            in.SetKey(static_cast<KeyCode>(k), false);
        }
    for (int b = 0; b < 3; ++b) in.SetMouseButton(b, false);
    for (auto& t : in.touches) t.phase = TouchPhase::Canceled;
    // A finger still on the screen stays unknown until it is put down again.
    fingers_.clear();
    for (auto& p : pads_) {
        p.buttons.fill(false);
        p.left = p.right = {};
        p.trigger = p.leftTrigger = 0.0f;
    }
    numpadLeft_ = numpadRight_ = numpadForward_ = numpadBack_ = false;
}

void DesktopInput::EndFrame(InputState& in, float dt) {
    auto held = [&](KeyCode k) { return in.held[Index(k)]; };
    TiltEmulator::Controls c;
    c.left = held(KeyCode::J) || numpadLeft_;
    c.right = held(KeyCode::L) || numpadRight_;
    c.forward = held(KeyCode::I) || numpadForward_;
    c.back = held(KeyCode::K) || numpadBack_;
    c.mouseSteer = held(KeyCode::LeftControl) || held(KeyCode::RightControl);
    // Half the window maps the mouse to -1 to 1 around the centre: x 960 of 1280 gives (960 - 640)
    // / 640 = 0.5. The lower limit of 1 prevents a division by zero.
    float hw = std::max(1.0f, in.screenWidth * 0.5f), hh = std::max(1.0f, in.screenHeight * 0.5f);
    c.mouse = {(in.mousePosition.x - hw) / hw, (in.mousePosition.y - hh) / hh};
    c.stick = rightStick();
    tilt_.Update(c, dt);
    in.acceleration = tilt_.acceleration();
}

}  // namespace tv

#pragma once
// Input as the game reads it: keys (held, went down or up this frame), the pointer,
// touches, the device tilt and the screen size. The window (or a scripted run) feeds
// it; the engine rolls the per-frame sets at the start of each frame.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace tv {

enum class KeyCode {
    None,
    Escape,
    Space,
    Tab,
    Return,
    Backspace,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    PageUp,
    PageDown,
    Home,
    End,
    Plus,
    Minus,
    Count
};

// "Escape", "Space", "UpArrow", "A", "Alpha1", "F11"...; None when unknown.
KeyCode KeyFromName(std::string_view name);
const char* KeyName(KeyCode key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 deltaPosition;  // since the last frame
    float deltaTime = 0;    // seconds since its position last changed
    TouchPhase phase = TouchPhase::Began;
};

struct InputState {
    static constexpr int kKeys = static_cast<int>(KeyCode::Count);
    std::array<bool, kKeys> held{}, down{}, up{};
    std::array<bool, 3> mouseHeld{}, mouseDown{}, mouseUp{};
    Vector2 mousePosition;  // screen pixels, origin bottom-left
    Vector2 mouseScroll;
    std::vector<Touch> touches;
    Vector3 acceleration{0, 0, -1};  // the device lying flat, screen up
    int screenWidth = 1920, screenHeight = 1080;
    // The interface sets this each frame: is the pointer over a widget?
    bool pointerOverInterface = false;

    // Called by the engine at the start of each frame, before the new events arrive.
    void BeginFrame();
    // Forgets this frame's presses and releases of keys and mouse buttons, and its scroll
    // (what is held stays held).
    void ClearEdges();
    void SetKey(KeyCode key, bool pressed);
    void SetMouseButton(int button, bool pressed);
    // A layer on top (a full-screen ad, the consent form) has taken this frame's press or
    // release of `key`: nothing below sees it go down or up.
    void Consume(KeyCode key);
};

namespace Input {
bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
Vector2 mousePosition();
Vector2 mouseScrollDelta();
int touchCount();
Touch GetTouch(int index);
Vector3 acceleration();
bool IsPointerOverInterface();
}  // namespace Input

namespace Screen {
int width();
int height();
// Never-sleep screen time-out (the platform value -1).
inline constexpr int NeverSleep = -1;
void setSleepTimeout(int timeout);
int sleepTimeout();
}  // namespace Screen

}  // namespace tv

/*
 * Keeps the input state that the game polls. SetKey and SetMouseButton turn reported states into
 * held flags and one-frame edges, BeginFrame clears those edges and ages the touches, and the
 * Input functions read the result from the current engine. BeginFrame must therefore run before a
 * frame's new events are fed in, or it would wipe them.
 */
#include "platform/Input.h"

#include "platform/Engine.h"

namespace tv {

namespace {
// Indexed by KeyCode, so the order must match the enum. The assertion below compares only the
// counts and does not notice two swapped names.
constexpr const char* kKeyNames[] = {"None",      "Escape",    "Space",      "Tab",         "Return",
                                     "Backspace", "UpArrow",   "DownArrow",  "LeftArrow",   "RightArrow",
                                     "A",         "B",         "C",          "D",           "E",
                                     "F",         "G",         "H",          "I",           "J",
                                     "K",         "L",         "M",          "N",           "O",
                                     "P",         "Q",         "R",          "S",           "T",
                                     "U",         "V",         "W",          "X",           "Y",
                                     "Z",         "Alpha0",    "Alpha1",     "Alpha2",      "Alpha3",
                                     "Alpha4",    "Alpha5",    "Alpha6",     "Alpha7",      "Alpha8",
                                     "Alpha9",    "LeftShift", "RightShift", "LeftControl", "RightControl",
                                     "LeftAlt",   "RightAlt",  "F1",         "F2",          "F3",
                                     "F4",        "F5",        "F6",         "F7",          "F8",
                                     "F9",        "F10",       "F11",        "F12",         "PageUp",
                                     "PageDown",  "Home",      "End",        "Plus",        "Minus"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(KeyCode::Count));

int screenSleep = 0;
}  // namespace

KeyCode KeyFromName(std::string_view name) {
    // Starts after None, so "None" and an unknown name give the same result.
    for (size_t i = 1; i < static_cast<size_t>(KeyCode::Count); ++i)
        if (name == kKeyNames[i]) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

const char* KeyName(KeyCode key) {
    auto i = static_cast<size_t>(key);
    // A value out of range, such as Count, reads as "None".
    return i < static_cast<size_t>(KeyCode::Count) ? kKeyNames[i] : "None";
}

void InputState::ClearEdges() {
    down.fill(false);
    up.fill(false);
    mouseDown.fill(false);
    mouseUp.fill(false);
    mouseScroll = {};
}

void InputState::BeginFrame() {
    ClearEdges();
    // An ended or cancelled touch stays readable for the frame in which it ended and goes at the
    // start of the next.
    std::erase_if(touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches) {
        // Began and Moved last one frame: a finger that sends nothing new reads as Stationary,
        // with no movement.
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

void InputState::SetKey(KeyCode key, bool pressed) {
    auto i = static_cast<size_t>(key);
    // Index 0 is None, which is never marked as pressed.
    if (i == 0 || i >= held.size()) return;
    // Edges come only from a change, so a repeated press of a held key gives no second one. A
    // press and release within one frame leave both down and up set, with held false.
    if (pressed && !held[i]) down[i] = true;
    if (!pressed && held[i]) up[i] = true;
    held[i] = pressed;
}

void InputState::Consume(KeyCode key) {
    auto i = static_cast<size_t>(key);
    if (i == 0 || i >= held.size()) return;
    // The held flag stays, so GetKey still sees the key, and its release in a later frame still
    // sets up.
    down[i] = false;
    up[i] = false;
}

void InputState::SetMouseButton(int button, bool pressed) {
    // Checked before the cast, which would turn a negative button into a huge index.
    if (button < 0 || button >= 3) return;
    auto i = static_cast<size_t>(button);
    if (pressed && !mouseHeld[i]) mouseDown[i] = true;
    if (!pressed && mouseHeld[i]) mouseUp[i] = true;
    mouseHeld[i] = pressed;
}

namespace Input {
static InputState& S() {
    // Looked up on each call, so the answers follow whichever engine is current.
    return Engine::Current().input();
}
bool GetKey(KeyCode key) {
    // Unlike the mouse queries, this has no range check: key must be below Count.
    return S().held[static_cast<size_t>(key)];
}
bool GetKeyDown(KeyCode key) {
    return S().down[static_cast<size_t>(key)];
}
bool GetKeyUp(KeyCode key) {
    return S().up[static_cast<size_t>(key)];
}
bool GetMouseButton(int b) {
    // The range tests come first, so another button number reads as not pressed without touching
    // the array.
    return b >= 0 && b < 3 && S().mouseHeld[static_cast<size_t>(b)];
}
bool GetMouseButtonDown(int b) {
    return b >= 0 && b < 3 && S().mouseDown[static_cast<size_t>(b)];
}
bool GetMouseButtonUp(int b) {
    return b >= 0 && b < 3 && S().mouseUp[static_cast<size_t>(b)];
}
Vector2 mousePosition() {
    return S().mousePosition;
}
Vector2 mouseScrollDelta() {
    return S().mouseScroll;
}
int touchCount() {
    return static_cast<int>(S().touches.size());
}
Touch GetTouch(int index) {
    auto& t = S().touches;
    // Valid indexes run from 0 to touchCount() - 1. The touch is returned as a copy, so it stays
    // usable after the list changes.
    if (index < 0 || index >= static_cast<int>(t.size()))
        throw MissingReference("Touch index out of bounds.");
    return t[static_cast<size_t>(index)];
}
Vector3 acceleration() {
    return S().acceleration;
}
bool IsPointerOverInterface() {
    return S().pointerOverInterface;
}
}  // namespace Input

namespace Screen {
int width() {
    return Engine::Current().input().screenWidth;
}
int height() {
    return Engine::Current().input().screenHeight;
}
void setSleepTimeout(int timeout) {
    // Only stores the value for sleepTimeout to return; it starts at 0, not NeverSleep.
    screenSleep = timeout;
}
int sleepTimeout() {
    return screenSleep;
}
}  // namespace Screen

}  // namespace tv

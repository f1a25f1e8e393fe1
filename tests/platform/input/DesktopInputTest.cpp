/*
 * Feeds hand-made SDL events to DesktopInput and checks the InputState it fills, so no window,
 * keyboard or pad is opened here. The builder functions set the event fields a test needs, and the
 * fixture's Frame passes them through BeginFrame, Handle and EndFrame in that order. Presses and
 * releases show for one frame, while held keys, pointer position, fingers and stick positions
 * carry over to the next. Later checks in a test therefore often depend on what earlier frames
 * left held.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/DesktopInput.h"

namespace tv::test {
namespace {

// SDL sends a repeat as another key-down event, so the repeat field is all that tells it from a
// fresh press.
SDL_Event KeyEvent(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
// Coordinates are window pixels counted from the top left, as SDL gives them. The last argument
// names the mouse; SDL_TOUCH_MOUSEID marks motion that SDL made up from a touch.
SDL_Event Motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}
SDL_Event MouseButton(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}
// Only the precise float fields are filled in, not the whole-number x and y, so fractions such as
// 0.5 reach the input code.
SDL_Event Wheel(float x, float y, bool flipped) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseX = x;
    e.wheel.preciseY = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}
// Positions are fractions of the window from 0 to 1 with y growing downwards, and the time is in
// milliseconds. The default touch device differs from SDL_MOUSE_TOUCHID, so these count as real
// fingers.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, Uint32 ms, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.timestamp = ms;
    return e;
}
SDL_Event PadButton(SDL_JoystickID pad, SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
}
// Stick axes run from -32768 to 32767 and triggers from 0 to 32767. Tests pass raw values so that
// the scaling and thresholds are covered too.
SDL_Event PadAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = v;
    return e;
}
// For a size change the two data fields are the new width and height; the focus event leaves them
// at 0.
SDL_Event Window(Uint8 what, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

class DesktopInputTest : public ::testing::Test {
  protected:
    // The size must be known before the first event, because flipping mouse y and scaling touches
    // both depend on it.
    DesktopInputTest() {
        in.screenWidth = 1280;
        in.screenHeight = 720;
    }
    InputState in;
    DesktopInput input;
    // Handles the events in list order between one BeginFrame and one EndFrame, so several of them
    // can land in the same frame. The frame time matters to the tilt, which eases over time; an
    // empty list is a frame in which nothing new happens.
    void Frame(std::initializer_list<SDL_Event> events, float dt = 1.0f / 60) {
        input.BeginFrame(in);
        for (auto& e : events) input.Handle(e, in);
        input.EndFrame(in, dt);
    }
    bool Held(KeyCode k) const { return in.held[static_cast<size_t>(k)]; }
    bool Down(KeyCode k) const { return in.down[static_cast<size_t>(k)]; }
    bool Up(KeyCode k) const { return in.up[static_cast<size_t>(k)]; }
};

// Mapping goes by scancode, so it follows the key's position and not the letter printed on it.
// Several keys may share one code, as Return and keypad Enter do, and a key without a mapping
// gives None.
TEST_F(DesktopInputTest, KeysMapByTheirPlaceOnTheKeyboard) {
    struct Case {
        SDL_Scancode code;
        KeyCode key;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
        {SDL_SCANCODE_AC_BACK, KeyCode::Escape},
        {SDL_SCANCODE_SPACE, KeyCode::Space},
        {SDL_SCANCODE_TAB, KeyCode::Tab},
        {SDL_SCANCODE_RETURN, KeyCode::Return},
        {SDL_SCANCODE_KP_ENTER, KeyCode::Return},
        {SDL_SCANCODE_A, KeyCode::A},
        {SDL_SCANCODE_Z, KeyCode::Z},
        {SDL_SCANCODE_1, KeyCode::Alpha1},
        {SDL_SCANCODE_9, KeyCode::Alpha9},
        {SDL_SCANCODE_0, KeyCode::Alpha0},
        {SDL_SCANCODE_F1, KeyCode::F1},
        {SDL_SCANCODE_F12, KeyCode::F12},
        {SDL_SCANCODE_UP, KeyCode::UpArrow},
        {SDL_SCANCODE_RIGHT, KeyCode::RightArrow},
        {SDL_SCANCODE_LCTRL, KeyCode::LeftControl},
        {SDL_SCANCODE_EQUALS, KeyCode::Plus},
        {SDL_SCANCODE_KP_MINUS, KeyCode::Minus},
        {SDL_SCANCODE_CAPSLOCK, KeyCode::None},
    };
    for (auto c : cases)
        EXPECT_EQ(DesktopInput::KeyFromScancode(c.code), c.key) << SDL_GetScancodeName(c.code);

    Frame({KeyEvent(SDL_SCANCODE_ESCAPE, true)});
    EXPECT_TRUE(Down(KeyCode::Escape));
    EXPECT_TRUE(Held(KeyCode::Escape));
    Frame({KeyEvent(SDL_SCANCODE_ESCAPE, true, true)});  // the key repeating
    // The repeat must not count as a second press, yet the key has to stay held.
    EXPECT_FALSE(Down(KeyCode::Escape));
    EXPECT_TRUE(Held(KeyCode::Escape));
    Frame({KeyEvent(SDL_SCANCODE_ESCAPE, false)});
    EXPECT_TRUE(Up(KeyCode::Escape));
    EXPECT_FALSE(Held(KeyCode::Escape));
}

TEST_F(DesktopInputTest, MouseUsesABottomLeftOriginAndIgnoresEventsMadeFromTouches) {
    Frame({Motion(0, 0)});
    // The flip is height - 1 - y: row 0 becomes 719 here, and row 700 becomes 19 below.
    EXPECT_EQ(in.mousePosition, Vector2(0, 719));
    // A button event carries its own position, which moves the pointer without any motion event.
    Frame({MouseButton(SDL_BUTTON_LEFT, true, 100, 700)});
    EXPECT_EQ(in.mousePosition, Vector2(100, 19));
    EXPECT_TRUE(in.mouseDown[0]);
    // Index 0 is the left button and index 1 the right. One frame can carry a press of one and a
    // release of the other.
    Frame({MouseButton(SDL_BUTTON_RIGHT, true, 100, 700), MouseButton(SDL_BUTTON_LEFT, false, 100, 700)});
    EXPECT_TRUE(in.mouseUp[0]);
    EXPECT_TRUE(in.mouseHeld[1]);
    // Wheel events within a frame add up: x is 0 + 0.5 and y is 1 + 1. The sum starts again from
    // zero in the next frame.
    Frame({Wheel(0, 1, false), Wheel(0.5f, 1, false)});
    EXPECT_EQ(in.mouseScroll, Vector2(0.5f, 2));
    Frame({Wheel(0, 1, true)});
    EXPECT_EQ(in.mouseScroll, Vector2(0, -1)) << "a flipped wheel reads the same way round";
    // Acting on these would count a finger twice, once as a touch and once as a mouse. The pointer
    // stays at (100, 19) and the left button, released earlier, stays up.
    Frame({Motion(5, 5, SDL_TOUCH_MOUSEID), MouseButton(SDL_BUTTON_LEFT, true, 5, 5, SDL_TOUCH_MOUSEID)});
    EXPECT_EQ(in.mousePosition, Vector2(100, 19));
    EXPECT_FALSE(in.mouseHeld[0]);
}

TEST_F(DesktopInputTest, TouchesCarryPositionDeltaTimeAndPhase) {
    Frame({Finger(SDL_FINGERDOWN, 501, 0.25f, 0.5f, 1000)});
    ASSERT_EQ(in.touches.size(), 1u);
    // SDL's finger id 501 is replaced by a small number starting at 0.
    EXPECT_EQ(in.touches[0].fingerId, 0);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Began);
    // x is 0.25 * 1280 = 320 and y is (1 - 0.5) * 720 = 360. Unlike the mouse, a touch is flipped
    // without taking off one pixel.
    EXPECT_EQ(in.touches[0].position, Vector2(320, 360));

    Frame({Finger(SDL_FINGERMOTION, 501, 0.5f, 0.25f, 1100),
           Finger(SDL_FINGERMOTION, 501, 0.5f, 0.125f, 1150), Finger(SDL_FINGERDOWN, 502, 0.9f, 0.9f, 1150)});
    ASSERT_EQ(in.touches.size(), 2u);
    const Touch& t = in.touches[0];
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, Vector2(640, 630));
    // From (320, 360) to (640, 630) gives (320, 270), so the delta spans the frame and not just
    // the second move. The time is different: 1150 - 1100 ms gives 0.05 s, counted from the
    // previous move.
    EXPECT_EQ(t.deltaPosition, Vector2(320, 270)) << "both moves of the frame";
    EXPECT_NEAR(t.deltaTime, 0.05f, 1e-6) << "since its position last changed";
    EXPECT_EQ(in.touches[1].fingerId, 1);

    // A finger that sends no event is still listed, with its phase changed and its delta cleared.
    Frame({});
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(in.touches[0].deltaPosition, Vector2());
    // An ended finger stays in the list for this frame and keeps number 0. Finger 502 has number
    // 1, so the new finger gets 2.
    Frame({Finger(SDL_FINGERUP, 501, 0.5f, 0.125f, 1300), Finger(SDL_FINGERDOWN, 503, 0.1f, 0.1f, 1300)});
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(in.touches.back().fingerId, 2) << "0 is still ending this frame";
    Frame({Finger(SDL_FINGERDOWN, 504, 0.1f, 0.1f, 1400)});
    EXPECT_EQ(in.touches.back().fingerId, 0) << "the lowest free number, as on a phone";
    // The ended finger has now gone, which leaves 502, 503 and 504.
    EXPECT_EQ(in.touches.size(), 3u);

    Frame({Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f, 1500, SDL_MOUSE_TOUCHID)});
    EXPECT_EQ(in.touches.size(), 3u) << "touches made up from the mouse are dropped";
}

TEST_F(DesktopInputTest, WindowSizeAndLostFocus) {
    Frame({Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1920, 1080)});
    EXPECT_EQ(in.screenWidth, 1920);
    EXPECT_EQ(in.screenHeight, 1080);
    Frame({Window(SDL_WINDOWEVENT_SIZE_CHANGED, 0, 0)});
    EXPECT_EQ(in.screenWidth, 1920) << "a zero size is ignored";

    // One input of each kind is held before focus goes: a key, a mouse button, a finger and a pad
    // button.
    Frame({KeyEvent(SDL_SCANCODE_J, true), MouseButton(SDL_BUTTON_LEFT, true, 1, 1),
           Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, 10), PadButton(3, SDL_CONTROLLER_BUTTON_DPAD_UP, true)});
    Frame({Window(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_FALSE(Held(KeyCode::J));
    EXPECT_FALSE(Held(KeyCode::UpArrow));
    // Losing focus gives a proper release, so code waiting for the key to come up is still told.
    EXPECT_TRUE(Up(KeyCode::UpArrow));
    EXPECT_FALSE(in.mouseHeld[0]);
    ASSERT_EQ(in.touches.size(), 1u);
    // The finger is reported as cancelled for one frame before it goes. Its late finger-up must
    // then not bring it back.
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Canceled);
    Frame({Finger(SDL_FINGERUP, 1, 0.5f, 0.5f, 20)});
    EXPECT_TRUE(in.touches.empty()) << "the cancelled finger is forgotten";
}

TEST_F(DesktopInputTest, AGamepadActsAsArrowsSubmitAndBack) {
    struct Case {
        SDL_GameControllerButton button;
        KeyCode key;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::UpArrow},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::DownArrow},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::LeftArrow},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::RightArrow},
        {SDL_CONTROLLER_BUTTON_A, KeyCode::Return},
        {SDL_CONTROLLER_BUTTON_B, KeyCode::Escape},
        {SDL_CONTROLLER_BUTTON_START, KeyCode::Escape},
        {SDL_CONTROLLER_BUTTON_X, KeyCode::Space},
        {SDL_CONTROLLER_BUTTON_Y, KeyCode::B},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KeyCode::F},
    };
    // No device-added event is sent, so pad 1 has to be accepted from its first button event.
    for (auto c : cases) {
        Frame({PadButton(1, c.button, true)});
        EXPECT_TRUE(Down(c.key)) << SDL_GameControllerGetStringForButton(c.button);
        Frame({PadButton(1, c.button, false)});
        EXPECT_TRUE(Up(c.key));
        EXPECT_FALSE(Held(c.key));
    }

    // The keyboard and the pad hold the same key: it is up only when both let go.
    Frame({KeyEvent(SDL_SCANCODE_UP, true), PadButton(1, SDL_CONTROLLER_BUTTON_DPAD_UP, true)});
    Frame({PadButton(1, SDL_CONTROLLER_BUTTON_DPAD_UP, false)});
    EXPECT_TRUE(Held(KeyCode::UpArrow));
    EXPECT_FALSE(Up(KeyCode::UpArrow));
    Frame({KeyEvent(SDL_SCANCODE_UP, false)});
    EXPECT_TRUE(Up(KeyCode::UpArrow));

    // The left stick is the arrows, with hysteresis; SDL's y grows downwards.
    Frame({PadAxis(1, SDL_CONTROLLER_AXIS_LEFTY, -20000)});
    // -20000 is about 0.61 of full travel, which is past the press point.
    EXPECT_TRUE(Held(KeyCode::UpArrow));
    Frame({PadAxis(1, SDL_CONTROLLER_AXIS_LEFTY, -14000)});  // 0.43: between release and press
    EXPECT_TRUE(Held(KeyCode::UpArrow));
    // -9000 is about 0.27, below the release point, so the arrow comes up. Between the two points
    // the previous state decides, which is why -14000 kept it held before and does not press it
    // now.
    Frame({PadAxis(1, SDL_CONTROLLER_AXIS_LEFTY, -9000)});
    EXPECT_FALSE(Held(KeyCode::UpArrow));
    Frame({PadAxis(1, SDL_CONTROLLER_AXIS_LEFTY, -14000)});
    EXPECT_FALSE(Held(KeyCode::UpArrow)) << "not pressed again until past the press point";
    // The stick is not centred again, so RightArrow is still held when the pad is removed below.
    Frame({PadAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 32767)});
    EXPECT_TRUE(Held(KeyCode::RightArrow));
    // The triggers are the throttle, apart from X's Space.
    Frame({PadAxis(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000)});
    EXPECT_TRUE(Held(KeyCode::PageUp)) << "the right trigger raises the throttle";
    EXPECT_FALSE(Held(KeyCode::Space));
    Frame({PadAxis(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0),
           PadAxis(1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000)});
    EXPECT_TRUE(Up(KeyCode::PageUp));
    EXPECT_TRUE(Down(KeyCode::PageDown)) << "the left trigger lowers it";

    // A pad that goes away lets go of everything it held.
    Frame({PadButton(1, SDL_CONTROLLER_BUTTON_A, true)});
    // The pad now holds Return by a button, RightArrow by the stick and PageDown by a trigger, so
    // removal has to clear all three kinds of source.
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 1;
    Frame({removed});
    EXPECT_FALSE(Held(KeyCode::Return));
    EXPECT_FALSE(Held(KeyCode::RightArrow));
    EXPECT_FALSE(Held(KeyCode::PageDown));
    EXPECT_EQ(input.gamepadCount(), 0u);
}

TEST_F(DesktopInputTest, TiltComesFromKeysNumpadMouseAndRightStick) {
    // Sends the events once, then runs 240 empty frames, or 4 seconds, so the easing has finished
    // before angles are compared. Held keys and sticks keep their effect through the empty frames.
    auto settle = [&](std::initializer_list<SDL_Event> events) {
        Frame(events);
        for (int i = 0; i < 240; ++i) Frame({});
    };
    EXPECT_EQ(in.acceleration, Vector3(0, 0, -1)) << "until the first frame: lying flat";
    Frame({});
    // Taken after one frame without input, as the resting reading that the forward tilt is
    // compared with below.
    Vector3 rest = in.acceleration;
    EXPECT_NEAR(rest.x, 0, 1e-6);
    EXPECT_LT(rest.y, -0.5f) << "held in the hands, top raised";

    settle({KeyEvent(SDL_SCANCODE_J, true)});
    // In the angles, x is the roll with left negative, and y is the forward tilt with forward
    // positive.
    EXPECT_NEAR(input.tilt().angles().x, -input.tilt().maxTilt, 1e-3) << "J tilts left";
    EXPECT_LT(in.acceleration.x, -0.3f);
    settle({KeyEvent(SDL_SCANCODE_J, false), KeyEvent(SDL_SCANCODE_KP_8, true)});
    EXPECT_NEAR(input.tilt().angles().x, 0, 1e-3);
    EXPECT_NEAR(input.tilt().angles().y, input.tilt().maxTilt, 1e-3) << "numpad 8 tilts forward";
    EXPECT_GT(in.acceleration.y, rest.y) << "forward: y towards 0";
    settle({KeyEvent(SDL_SCANCODE_KP_8, false)});

    // The mouse steers while Ctrl is held: right half of the window rolls right.
    settle({Motion(1280 * 3 / 4, 360), KeyEvent(SDL_SCANCODE_LCTRL, true)});
    // 960 lies halfway between the centre at 640 and the right edge at 1280, so the roll is half
    // of the maximum. The tolerance is wider here than for keys.
    EXPECT_NEAR(input.tilt().angles().x, input.tilt().maxTilt * 0.5f, 0.1f);
    settle({KeyEvent(SDL_SCANCODE_LCTRL, false)});
    EXPECT_NEAR(input.tilt().angles().x, 0, 1e-3) << "without the modifier the mouse is only a pointer";

    // SDL's stick y is negative when pushed up, which means forward. Each axis reaches full tilt
    // by itself, even on the diagonal.
    settle({PadAxis(2, SDL_CONTROLLER_AXIS_RIGHTX, 32767), PadAxis(2, SDL_CONTROLLER_AXIS_RIGHTY, -32767)});
    EXPECT_NEAR(input.tilt().angles().x, input.tilt().maxTilt, 1e-3);
    EXPECT_NEAR(input.tilt().angles().y, input.tilt().maxTilt, 1e-3);
    // 3000 is about 0.09 of full travel. Without a dead zone it would leave a small steady roll.
    settle({PadAxis(2, SDL_CONTROLLER_AXIS_RIGHTX, 3000), PadAxis(2, SDL_CONTROLLER_AXIS_RIGHTY, 0)});
    EXPECT_NEAR(input.tilt().angles().x, 0, 1e-3) << "inside the dead zone";
}

}  // namespace
}  // namespace tv::test

#pragma once
// Extension points of scripted runs: subsystems add their own step verbs (the ad network's
// {"ads": ...}) and their own report sections ("analytics", "ads").

#include <functional>
#include <string>

#include "platform/Describe.h"
#include "platform/Input.h"

namespace tv {

class SceneObject;

namespace Scripting {
// A verb handler: performs the step; returns false with `error` set when the step is wrong.
using Verb = std::function<bool(const Json& value, std::string& error)>;
void AddVerb(const std::string& name, Verb verb);
const Verb* FindVerb(const std::string& name);

// Numbers in steps, taken only when they hold exactly what was written: a whole number within
// [lo, hi] (JSON keeps those past the signed range as unsigned), or a number a float holds
// (finite, within the float's range). Anything else is refused, never wrapped or rounded away.
bool WholeIn(const Json& j, long long lo, long long hi, long long& out);
bool FloatIn(const Json& j, float& out);

// A report section: the value written under `name` in the report.
using Section = std::function<Json()>;
void AddSection(const std::string& name, Section section);
Json Sections();  // every registered section

// Presses an object's button as a player would (set by the interface).
using ClickHook = std::function<bool(SceneObject& object, std::string& error)>;
void SetClickHook(ClickHook hook);
const ClickHook& clickHook();

// Delivers a scripted pointer press or release at reference-canvas coordinates through the
// window's own event queue (set by the window; without one the input state is written directly).
using PointerHook = std::function<void(float x, float y, bool down)>;
void SetPointerHook(PointerHook hook);
const PointerHook& pointerHook();

// Delivers a scripted key press or release through the window's own event queue, as a
// keyboard sends it (set by the window; without one the input state is written directly).
using KeyHook = std::function<void(KeyCode key, bool down)>;
void SetKeyHook(KeyHook hook);
const KeyHook& keyHook();

// Delivers a scripted gamepad button or axis through the window's own event queue, as a
// connected pad would send it (set by the window; there is no gamepad without one). Controls
// are named as SDL names them: buttons "a", "b", "x", "y", "start", "dpup", "dpleft",
// "leftshoulder", ... (value 1 pressed, 0 released); axes "leftx", "lefty", "rightx",
// "righty" (-1..1, +y down) and "lefttrigger", "righttrigger" (0..1). False, with `error`
// set, for a name it does not know or a pad it could not make.
using PadHook = std::function<bool(const std::string& control, float value, std::string& error)>;
void SetPadHook(PadHook hook);
const PadHook& padHook();

// Gives the window another size, as a player dragging its edge would (set by the window
// when there is one): the screen the game lays out for and draws into follows. False, with
// `error` set, when the window would not take it.
using WindowSizeHook = std::function<bool(int width, int height, std::string& error)>;
void SetWindowSizeHook(WindowSizeHook hook);
const WindowSizeHook& windowSizeHook();

// Saves the current frame (set by the window when there is one).
using ScreenshotHook = std::function<bool(const std::string& path, std::string& error)>;
void SetScreenshotHook(ScreenshotHook hook);
const ScreenshotHook& screenshotHook();

// Turns the window's drawing of frames off or on (set by the window when there is one).
using DrawHook = std::function<void(bool on)>;
void SetDrawHook(DrawHook hook);
const DrawHook& drawHook();
}  // namespace Scripting

}  // namespace tv

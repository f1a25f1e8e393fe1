#pragma once
// A short buzz of the device. On the desktop the connected gamepads rumble for a moment;
// with no gamepad, and in headless runs, nothing is felt (the count still grows, so tests
// and reports can see that the game asked for one).

#include <functional>

namespace tv::Handheld {
void Vibrate();
// Buzzes asked for since the start (or the last reset).
int vibrations();
// The window installs what a buzz does; empty: nothing.
void SetVibrateHandler(std::function<void()> handler);
void ResetVibrations();
}  // namespace tv::Handheld

#pragma once
// Why a run ends before its time: the game asked to quit (the menu's EXIT → YES), or the
// process was sent SIGTERM or SIGINT. Every host (the window, the headless loop, a scripted
// run) asks after each frame and then ends the way it ends at its close: the report
// written, the settings closed, the window gone.

#include <string>

namespace tv::RunStop {

// SIGTERM and SIGINT from now on only note the signal (a second one of either ends the
// process at once, for a run that does not come back to its loop).
void InstallSignalHandlers();
// The signal that asked the run to end (SIGTERM, SIGINT), or 0.
int Signal();
// True once the game or a signal asked the run to end.
bool Requested();
// "the game quit", "SIGTERM", "SIGINT"; empty while the run goes on.
std::string Reason();
// Forgets a noted signal (tests).
void ResetForTests();

}  // namespace tv::RunStop

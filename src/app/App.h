#pragma once

namespace tv {
// Parses the command line and runs the game (windowed, headless or a scripted run).
int RunApp(int argc, char** argv);
}  // namespace tv

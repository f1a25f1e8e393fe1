#pragma once
// The game's own hold on the machine's memory as the system counts it: resident pages,
// the GL driver's buffers and textures included. The soak run reads it between levels.
//
//   ProcessMemory::ResetPeak();
//   ... play a level ...
//   if (auto m = ProcessMemory::Read()) Log::Infof("{} MB at most", m->peakMb);

#include <optional>

namespace tv::ProcessMemory {

struct Figures {
    double residentMb = 0;  // now
    double peakMb = 0;      // the most since the start, or since the last ResetPeak
};

// Nullopt where the system does not say (no /proc).
std::optional<Figures> Read();
// Starts the next peak from what is resident now. False where the system keeps one peak for
// the whole run; the peak then counts from the start.
bool ResetPeak();

}  // namespace tv::ProcessMemory

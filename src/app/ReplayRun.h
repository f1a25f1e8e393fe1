#pragma once
// `tolvara --replay FILE`: a recorded flight played in a window (its own controls: pause,
// speeds, scrub bar, orbit camera; leaving it ends the run), and with --headless its check:
// the flight played as fast as the machine goes, every checksum compared, and a report
//   {"replay": {"file", "level", "plane", "outcome", "frames", "steps", "checks", "mismatches"}}
// written to --report. Exit 0 when every checksum matched, 1 when one did not or the file
// could not be used (one warning names it and says why).

#include <filesystem>
#include <string>

namespace tv {

struct ReplayRunOptions {
    std::string file;
    std::string report;  // headless: where the report goes (empty: none)
    unsigned seed = 1;
    std::filesystem::path dataFolder;  // F12 screenshots
};

int RunReplayWindowed(const ReplayRunOptions& options);
int RunReplayCheck(const ReplayRunOptions& options);

}  // namespace tv

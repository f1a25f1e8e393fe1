/*
 * Reads the process's resident memory and its peak from Linux's /proc, and restarts that peak by a
 * write there.
 */
#include "platform/device/ProcessMemory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace tv::ProcessMemory {

std::optional<Figures> Read() {
    std::ifstream status("/proc/self/status");
    if (!status) return std::nullopt;
    Figures f;
    bool resident = false, peak = false;
    std::string line;
    while (std::getline(status, line)) {
        // "VmRSS:    151234 kB"
        auto field = [&](const char* name, double& out) {
            if (line.rfind(name, 0) != 0) return false;
            std::istringstream in(line.substr(std::char_traits<char>::length(name)));
            double kb = 0;
            if (!(in >> kb)) return false;
            // The figures are in kB: 151234 becomes about 147.7 MB.
            out = kb / 1024.0;
            return true;
        };
        // field() stands before the || so that it runs on every line; the flag then stays true
        // once the figure was found.
        resident = field("VmRSS:", f.residentMb) || resident;
        peak = field("VmHWM:", f.peakMb) || peak;
    }
    if (!resident) return std::nullopt;
    // Without a peak line, the present size is the best known peak.
    if (!peak) f.peakMb = f.residentMb;
    return f;
}

bool ResetPeak() {
    // "5" resets the peak resident size to the present one (Linux 4.0 on).
    std::ofstream clear("/proc/self/clear_refs");
    if (!clear) return false;
    clear << "5";
    clear.flush();
    return bool(clear);
}

}  // namespace tv::ProcessMemory

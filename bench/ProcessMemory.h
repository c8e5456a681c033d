#pragma once
// This process's memory as the kernel counts it, for the benchmarks' memory counters (Linux's /proc/self).
#include <fstream>
#include <sstream>
#include <string>

namespace benchsupport {

/// A `Vm…:` line of /proc/self/status (VmRSS, VmHWM...) in MiB (0 when it cannot be read).
inline double statusMiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) != 0) continue;
        std::istringstream value(line.substr(field.size() + 1));
        double kiB = 0;
        value >> kiB;
        return kiB / 1024.0;
    }
    return 0;
}

/// Starts the high-water mark of the resident set (VmHWM) again from the current size; false when the kernel refuses.
inline bool resetPeakRss() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

}  // namespace benchsupport

// What the print benches read of their own process: its CPU time, and the
// most it held in memory since a point (its resident peak reset there, the
// heap's free memory given back first).
#pragma once
#include <malloc.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace benchfigures {

inline double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The process's resident peak (VmHWM) in kilobytes.
inline long peakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// What the process holds now (VmRSS) in kilobytes.
inline long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// The peak from now on: what the process holds now.
inline void resetPeak() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace benchfigures

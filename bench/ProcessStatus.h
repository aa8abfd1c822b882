// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <fstream>
#include <string>

// A field of /proc/self/status ("VmRSS:", "VmHWM:"), in KiB; -1 when it
// cannot be read.
inline long statusKiB(const char *field)
{
    std::ifstream status("/proc/self/status");
    const std::string name(field);
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name, 0) == 0)
            return std::stol(line.substr(name.size()));
    }
    return -1;
}

// Sets this process's peak resident size (VmHWM) back to its current size,
// as Linux does when "5" is written to /proc/self/clear_refs.
inline bool resetPeakMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    return !clear.fail();
}

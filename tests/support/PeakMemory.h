#pragma once

#include <fstream>
#include <optional>
#include <string>

// The process's peak resident memory (Linux's VmHWM), which can be reset to
// the current resident size so the peak of one piece of work can be read.
namespace testsupport
{
// False where the kernel does not let the peak be reset.
inline bool resetPeakResidentMemory()
{
    std::ofstream clear ("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool> (clear);
}

// A field of /proc/self/status in bytes ("VmHWM" the peak, "VmRSS" now).
inline std::optional<long long> residentMemory (const std::string& field = "VmHWM")
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind (field + ":", 0) == 0)
            return std::stoll (line.substr (field.size() + 1)) * 1024; // given in kB
    return std::nullopt;
}
} // namespace testsupport

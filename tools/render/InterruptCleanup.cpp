#include "InterruptCleanup.h"

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace
{
// A signal handler may only read plain memory and make async-signal-safe
// calls, so the paths live in fixed places, each published by its flag
// after its bytes are written.
struct Place
{
    volatile std::sig_atomic_t inUse = 0;
    char path[PATH_MAX] {};
};
std::array<Place, 4> places;

constexpr std::array<int, 3> interruptions { SIGINT, SIGHUP, SIGTERM };

extern "C" void removeAndEnd (int signal)
{
    for (const auto& place : places)
        if (place.inUse != 0)
            ::unlink (place.path);
    // The handler was reset to the default action on entry; the signal,
    // blocked until this returns, then ends the process as it would have.
    ::raise (signal);
}
} // namespace

void removeTemporariesOnInterrupt()
{
    for (const int signal : interruptions)
    {
        struct sigaction current {};
        if (::sigaction (signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = removeAndEnd;
        action.sa_flags = SA_RESETHAND;
        sigemptyset (&action.sa_mask);
        ::sigaction (signal, &action, nullptr);
    }
}

bool registerTemporary (const char* path) noexcept
{
    const auto length = std::strlen (path);
    if (length >= sizeof (Place::path))
        return false;
    for (auto& place : places)
        if (place.inUse == 0)
        {
            std::memcpy (place.path, path, length + 1);
            std::atomic_signal_fence (std::memory_order_seq_cst);
            place.inUse = 1;
            return true;
        }
    return false;
}

void forgetTemporary (const char* path) noexcept
{
    for (auto& place : places)
        if (place.inUse != 0 && std::strcmp (place.path, path) == 0)
        {
            place.inUse = 0;
            return;
        }
}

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

extern "C" void removeAndEnd (int signal)
{
    for (const auto& place : places)
        if (place.inUse != 0)
            ::unlink (place.path);
    // The handler was reset to the default action on entry; the signal,
    // blocked until this returns, then ends the process as it would have.
    ::raise (signal);
}

// Every signal whose default action ends the process and that can be
// caught, except the faults a crash raises itself (SIGSEGV, SIGBUS, SIGILL,
// SIGFPE, SIGTRAP, SIGSYS), which are left to the sanitizers and debuggers
// that report them. The real-time signals follow in the loop below.
constexpr std::array<int, 16> interruptions { SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2,
                                              SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR, SIGSTKFLT, SIGABRT };

// Only where the default action holds: an ignored signal stays ignored, and
// a handler someone else installed (a profiler's SIGPROF) stays theirs.
void removeOn (int signal)
{
    struct sigaction current
    {};
    if (::sigaction (signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL)
        return;
    struct sigaction action
    {};
    action.sa_handler = removeAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigfillset (&action.sa_mask); // a second signal waits until the first has cleaned up
    ::sigaction (signal, &action, nullptr);
}
} // namespace

void removeTemporariesOnInterrupt()
{
    for (const int signal : interruptions)
        removeOn (signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        removeOn (signal);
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

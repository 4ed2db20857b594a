/*
 * Replaces the global operator new and delete of the executable it is linked into, so that
 * allocations can be counted per thread. The throwing and nothrow forms of new end in one helper,
 * which counts while its thread is armed. A ScopedAllocationCounter arms its own thread and
 * disarms it when destroyed; both variables are thread-local, so other threads neither disturb the
 * count nor need a lock. Use one counter at a time per thread, since a nested one restarts the
 * count and disarms the outer.
 */
#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool armed = false;
thread_local std::size_t allocations = 0;

void* allocate (std::size_t size, std::size_t alignment)
{
    if (armed)
        ++allocations;
    // malloc (0) may return null, which operator new would take for exhausted memory.
    if (size == 0)
        size = 1;
    void* p = nullptr;
    // Alignment 0, from the plain forms, always takes the malloc branch.
    if (alignment > alignof (std::max_align_t))
    {
        if (posix_memalign (&p, alignment, size) != 0)
            p = nullptr;
    }
    else
    {
        p = std::malloc (size);
    }
    return p;
}
} // namespace

namespace testsupport
{
ScopedAllocationCounter::ScopedAllocationCounter() noexcept
{
    allocations = 0;
    armed = true;
}
ScopedAllocationCounter::~ScopedAllocationCounter() { armed = false; }
std::size_t ScopedAllocationCounter::count() const noexcept { return allocations; }
} // namespace testsupport

void* operator new (std::size_t size)
{
    if (void* p = allocate (size, 0))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size) { return operator new (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size, 0); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size, 0); }
void* operator new (std::size_t size, std::align_val_t al)
{
    if (void* p = allocate (size, static_cast<std::size_t> (al)))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size, std::align_val_t al) { return operator new (size, al); }
// free releases memory from both malloc and posix_memalign, so no form of delete needs the size or
// alignment.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

#pragma once

#include <atomic>
#include <cstddef>

// Counts every global operator new on the thread that armed it. Linked into a
// test executable, it lets a test prove that a piece of code never allocates.
namespace testsupport
{
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter();
    std::size_t count() const noexcept;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;
};
} // namespace testsupport

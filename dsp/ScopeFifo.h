#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace corvane
{

// One point of the B-H loop: field strength H (A/m) and flux density B (T).
struct ScopePair
{
    float h = 0.0f;
    float b = 0.0f;
};

// Single-producer single-consumer ring carrying B-H points from the audio
// thread to the editor. Lock-free and allocation-free; a full ring drops the
// newest points rather than block the audio thread.
class ScopeFifo
{
public:
    static constexpr int capacity = 2048;
    // One slot stays free so the producer can never write the slot the
    // consumer is reading.
    static constexpr uint64_t maxPending = capacity - 1;

    // Producer (audio thread). Returns false when the pair was dropped.
    bool push (float h, float b) noexcept
    {
        const uint64_t w = writeIndex.load (std::memory_order_relaxed);
        if (w - readIndex.load (std::memory_order_acquire) >= maxPending)
            return false;
        slots[static_cast<size_t> (w % capacity)] = { h, b };
        writeIndex.store (w + 1, std::memory_order_release);
        return true;
    }

    // Producer side (prepare, release): every pair written so far is stale.
    void reset() noexcept
    {
        resetMark.store (writeIndex.load (std::memory_order_relaxed), std::memory_order_release);
    }

    // Consumer (editor). Skips stale pairs, then copies up to maxPairs pending
    // pairs in order into dest and returns how many it copied.
    int pop (ScopePair* dest, int maxPairs) noexcept
    {
        uint64_t r = readIndex.load (std::memory_order_relaxed);
        const uint64_t mark = resetMark.load (std::memory_order_acquire);
        if (mark > r)
            r = mark;
        const uint64_t w = writeIndex.load (std::memory_order_acquire);
        int taken = 0;
        while (r < w && taken < maxPairs)
            dest[taken++] = slots[static_cast<size_t> (r++ % capacity)];
        readIndex.store (r, std::memory_order_release);
        return taken;
    }

    alignas (64) std::atomic<uint64_t> writeIndex { 0 };
    alignas (64) std::atomic<uint64_t> readIndex { 0 };
    alignas (64) std::atomic<uint64_t> resetMark { 0 };
    alignas (64) std::array<ScopePair, capacity> slots {};
};

} // namespace corvane

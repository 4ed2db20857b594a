#include "dsp/ScopeFifo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using corvane::ScopeFifo;
using corvane::ScopePair;

// An audio-like producer and an editor-like consumer on two threads: every
// pair must arrive once, in order and whole (h and b from the same push).
TEST (ScopeFifoConcurrency, PairsArriveInOrderAndUntorn)
{
    constexpr int total = 200000;
    auto fifo = std::make_unique<ScopeFifo>();

    std::thread producer ([&fifo] {
        for (int i = 0; i < total; ++i)
            while (! fifo->push (static_cast<float> (i), -static_cast<float> (i)))
                std::this_thread::yield();
    });

    int expected = 0;
    int torn = 0, outOfOrder = 0;
    ScopePair dest[128];
    while (expected < total)
    {
        const int taken = fifo->pop (dest, 128);
        for (int i = 0; i < taken; ++i)
        {
            torn += dest[i].b != -dest[i].h ? 1 : 0;
            outOfOrder += dest[i].h != static_cast<float> (expected) ? 1 : 0;
            ++expected;
        }
        if (taken == 0)
            std::this_thread::yield();
    }
    producer.join();

    EXPECT_EQ (torn, 0);
    EXPECT_EQ (outOfOrder, 0);
    EXPECT_EQ (fifo->writeIndex.load(), static_cast<uint64_t> (total));
    EXPECT_EQ (fifo->pop (dest, 128), 0);
}

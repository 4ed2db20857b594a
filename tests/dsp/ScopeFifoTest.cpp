/*
 * Exercises the scope ring from one thread: numbered pairs go in, come out again, and their count,
 * their order and the ring's indices are compared. A pair holds a number and its negative, so a
 * value read back tells which push it came from. The tests rest on three rules: a full ring
 * refuses new pairs, pop() returns 0 once nothing is left, and reset() hides what was written
 * before it.
 */
#include "dsp/ScopeFifo.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using corvane::ScopeFifo;
using corvane::ScopePair;

namespace
{
// Pushes pairs (first, -first), (first + 1, -first - 1), ...; returns how many
// the ring accepted.
int pushRun (ScopeFifo& fifo, int first, int count)
{
    int accepted = 0;
    for (int i = first; i < first + count; ++i)
        accepted += fifo.push (static_cast<float> (i), -static_cast<float> (i)) ? 1 : 0;
    return accepted;
}

std::vector<ScopePair> popAll (ScopeFifo& fifo)
{
    std::vector<ScopePair> all;
    ScopePair chunk[128];
    while (const int taken = fifo.pop (chunk, 128))
        all.insert (all.end(), chunk, chunk + taken);
    return all;
}
} // namespace

// Keeps the write and read indices from sharing a 64-byte line, so that a thread updating one does
// not slow a thread using the other.
TEST (ScopeFifo, IndicesLiveOnSeparateCacheLines)
{
    const ScopeFifo fifo;
    const auto* base = reinterpret_cast<const char*> (&fifo);
    const auto offsetOf = [base] (const void* p) { return static_cast<const char*> (p) - base; };
    EXPECT_GE (offsetOf (&fifo.readIndex) - offsetOf (&fifo.writeIndex), 64);
    EXPECT_GE (offsetOf (&fifo.resetMark) - offsetOf (&fifo.readIndex), 64);
}

TEST (ScopeFifo, DeliversPairsInOrderAtMostMaxPairsPerPop)
{
    auto fifo = std::make_unique<ScopeFifo>();
    ASSERT_EQ (pushRun (*fifo, 0, 300), 300);

    ScopePair dest[128];
    EXPECT_EQ (fifo->pop (dest, 128), 128);
    EXPECT_EQ (dest[0].h, 0.0f);
    EXPECT_EQ (dest[127].b, -127.0f);
    EXPECT_EQ (fifo->pop (dest, 128), 128);
    EXPECT_EQ (dest[0].h, 128.0f);
    // The 300 pairs leave as 128 + 128 + 44.
    EXPECT_EQ (fifo->pop (dest, 128), 44);
    EXPECT_EQ (dest[43].h, 299.0f);
    EXPECT_EQ (fifo->pop (dest, 128), 0);
    EXPECT_EQ (fifo->readIndex.load(), 300u);
}

TEST (ScopeFifo, FullRingKeepsOldest2047AndDropsTheRest)
{
    auto fifo = std::make_unique<ScopeFifo>();
    // 953 of the 3000 pushes are refused, and writeIndex counts only the accepted ones.
    EXPECT_EQ (pushRun (*fifo, 0, 3000), 2047);
    EXPECT_EQ (fifo->writeIndex.load(), 2047u);

    const auto pairs = popAll (*fifo);
    ASSERT_EQ (pairs.size(), 2047u);
    for (size_t i = 0; i < pairs.size(); ++i)
        ASSERT_EQ (pairs[i].h, static_cast<float> (i));

    // Once read, the ring accepts pairs again, wrapping around its slots.
    EXPECT_EQ (pushRun (*fifo, 5000, 10), 10);
    const auto later = popAll (*fifo);
    ASSERT_EQ (later.size(), 10u);
    EXPECT_EQ (later.front().h, 5000.0f);
    EXPECT_EQ (later.back().b, -5009.0f);
}

TEST (ScopeFifo, ConsumerSkipsPairsWrittenBeforeAReset)
{
    auto fifo = std::make_unique<ScopeFifo>();
    pushRun (*fifo, 0, 100);
    ScopePair dest[128];
    ASSERT_EQ (fifo->pop (dest, 10), 10);

    fifo->reset();
    // The mark is the write count at the reset: 100 written and 10 read leave 90 pairs to skip.
    EXPECT_EQ (fifo->resetMark.load(), 100u);
    pushRun (*fifo, 1000, 5);

    const auto pairs = popAll (*fifo);
    ASSERT_EQ (pairs.size(), 5u);
    EXPECT_EQ (pairs.front().h, 1000.0f);

    // A reset with nothing new written leaves nothing to read.
    fifo->reset();
    EXPECT_EQ (fifo->pop (dest, 128), 0);
}

#pragma once

#include "dsp/ScopeFifo.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

// The B-H points of a render in time order, however long it runs: a bounded
// number stay in memory, the rest go to an unnamed temporary file (removed by
// the system when it is closed, even if the process is killed).
class LoopTrace
{
public:
    // Points are handed to readers in runs of at most this many.
    static constexpr int runLength = 1 << 16;

    void add (const corvane::ScopePair* pairs, int count);

    // False when points had to be dropped: no temporary file could be made or written.
    bool isComplete() const noexcept { return complete; }
    bool isEmpty() const noexcept { return spilled == 0 && recent.empty(); }
    // The largest finite |H| and |B| of all points.
    double largestH() const noexcept { return maxH; }
    double largestB() const noexcept { return maxB; }

    // Visits every point in order, a run at a time; false when the spilled points could not be read back.
    bool forEachRun (const std::function<void (const corvane::ScopePair* pairs, int count)>& visit) const;

private:
    struct CloseFile
    {
        void operator() (std::FILE* f) const { std::fclose (f); }
    };
    std::vector<corvane::ScopePair> recent;
    std::unique_ptr<std::FILE, CloseFile> spill;
    long long spilled = 0;
    double maxH = 0.0, maxB = 0.0;
    bool complete = true;
};

/*
 * Stores points in order while `add` holds at most one run of them in memory. It tracks the peaks
 * and moves each full run to a temporary file; `forEachRun` plays that file back from its start,
 * then visits the run still in memory, which is the newest. A failed spill is remembered in
 * `complete`, and reading back is refused from then on.
 */
#include "LoopTrace.h"

#include <algorithm>
#include <cmath>

void LoopTrace::add (const corvane::ScopePair* pairs, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const auto& p = pairs[i];
        if (std::isfinite (p.h) && std::isfinite (p.b))
        {
            maxH = std::max (maxH, (double) std::abs (p.h));
            maxB = std::max (maxB, (double) std::abs (p.b));
        }
        // Spilling waits for the next point: 65536 points stay in memory, the 65537th sends them
        // out.
        if ((int) recent.size() == runLength)
        {
            if (spill == nullptr)
                spill.reset (std::tmpfile());
            if (spill == nullptr || std::fwrite (recent.data(), sizeof (corvane::ScopePair), recent.size(), spill.get()) != recent.size())
                complete = false;
            spilled += (long long) recent.size();
            recent.clear();
        }
        recent.push_back (p);
    }
}

bool LoopTrace::forEachRun (const std::function<void (const corvane::ScopePair*, int)>& visit) const
{
    if (spilled > 0)
    {
        // `complete` is tested first because `spill` may be null when it is false.
        if (! complete || std::fflush (spill.get()) != 0 || std::fseek (spill.get(), 0, SEEK_SET) != 0)
            return false;
        std::vector<corvane::ScopePair> run (runLength);
        for (long long left = spilled; left > 0;)
        {
            const auto n = (size_t) std::min<long long> (left, runLength);
            if (std::fread (run.data(), sizeof (corvane::ScopePair), n, spill.get()) != n)
                return false;
            visit (run.data(), (int) n);
            left -= (long long) n;
        }
        // Back to the end, so that a later `add` appends.
        std::fseek (spill.get(), 0, SEEK_END);
    }
    if (! recent.empty())
        visit (recent.data(), (int) recent.size());
    return true;
}

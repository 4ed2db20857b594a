/*
 * Passes reads through to the source stream and then overwrites the patched bytes that fall inside
 * the range just read.
 */
#include "PatchedInputStream.h"

#include <algorithm>

PatchedInputStream::PatchedInputStream (std::unique_ptr<juce::InputStream> sourceToUse, std::vector<Patch> patchesToApply)
    : source (std::move (sourceToUse)), patches (std::move (patchesToApply))
{
    // read() finds its first patch by binary search, which needs this order.
    std::sort (patches.begin(), patches.end(), [] (const Patch& a, const Patch& b) { return a.offset < b.offset; });
}

int PatchedInputStream::read (void* destBuffer, int maxBytesToRead)
{
    const auto start = source->getPosition();
    const int got = source->read (destBuffer, maxBytesToRead);
    auto* bytes = static_cast<juce::uint8*> (destBuffer);
    const auto first = std::lower_bound (patches.begin(), patches.end(), start, [] (const Patch& p, juce::int64 at) { return p.offset < at; });
    // Bounded by the bytes actually read: a read of 4 at position 10 applies patches at 10 to 13.
    for (auto p = first; p != patches.end() && p->offset < start + got; ++p)
        bytes[p->offset - start] = p->value;
    return got;
}

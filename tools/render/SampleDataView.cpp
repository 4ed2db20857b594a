/*
 * Presents a header in memory and a range of a file as one continuous stream.
 */
#include "SampleDataView.h"

#include <algorithm>
#include <cstring>

SampleDataView::SampleDataView (std::shared_ptr<const InputFile> fileToRead, juce::MemoryBlock headerToShow, juce::int64 start,
                                juce::int64 length)
    : file (std::move (fileToRead)),
      header (std::move (headerToShow)),
      rangeStart (start),
      rangeLength (length)
{
}

bool SampleDataView::setPosition (juce::int64 newPosition)
{
    // A position out of range is moved to the nearest end, and the call still succeeds.
    position = std::clamp<juce::int64> (newPosition, 0, getTotalLength());
    return true;
}

int SampleDataView::read (void* destBuffer, int maxBytesToRead)
{
    auto* dest = static_cast<char*> (destBuffer);
    const auto wanted = std::clamp<juce::int64> (getTotalLength() - position, 0, std::max (0, maxBytesToRead));
    const auto headerSize = (juce::int64) header.getSize();
    juce::int64 done = 0;
    if (position < headerSize)
    {
        done = std::min (wanted, headerSize - position);
        std::memcpy (dest, static_cast<const char*> (header.getData()) + position, (size_t) done);
    }
    if (done < wanted)
    {
        // With a 44-byte header and position 40, a read of 10 takes 4 bytes from the header and 6
        // from rangeStart on.
        const auto at = rangeStart + position + done - headerSize;
        const auto got = file->readAt (at, dest + done, wanted - done);
        // Only the first gap is kept. A negative result counts as nothing read, so the gap then
        // begins at the requested offset.
        if (got < wanted - done && missingAt < 0)
            missingAt = at + std::max<juce::int64> (got, 0);
        done += std::max<juce::int64> (got, 0);
    }
    position += done;
    return (int) done;
}

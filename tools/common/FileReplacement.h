#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Writes `target` through a temporary file beside it that is renamed into
// place only when every byte has reached the disk, so a failed write (a full
// disk, a quota, a size limit) never leaves an empty or partial file and never
// touches an existing one. `write` puts the content into the stream and
// returns false when it could not; every short or failed write of the stream
// is noticed even when `write` does not look. A replaced file keeps its
// permission bits (a private file stays private). A target that exists as a
// folder or a device is refused. On failure returns false with a message
// naming the file.
bool replaceFileContents (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write, juce::String& error);

// Empty when `target` could be replaced: its folder exists and it is absent or
// a regular file. Otherwise the reason, naming the file or folder.
juce::String checkReplaceableTarget (const juce::File& target);

#pragma once

#include <juce_core/juce_core.h>

// Replaces target with text (UTF-8, CRLF line endings) so that a reader or a
// crash sees either the old file or the complete new one, never a partial
// write. The text goes to a hidden sibling whose name does not end in
// ".json", is flushed to disk and then renamed over the target.
// Returns false, leaving the target as it was, if any step fails.
bool replaceFileAtomically (const juce::File& target, const juce::String& text);

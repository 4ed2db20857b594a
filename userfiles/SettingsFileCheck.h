#pragma once

#include <juce_core/juce_core.h>

// The Standalone's settings file (audio devices, the last state) is read by
// JUCE's own reader, which follows links, waits on a FIFO, reads any size and
// parses with recursion, and then parses and decodes values of it. So the
// file is looked at first, as every other per-user file is read: a regular
// file, not a link, at most maxSettingsBytes, and then value by value
// (isSafePropertiesFile). One that fails is renamed aside (kept for the
// user, never deleted) and the Standalone starts from its defaults. Returns
// the name it now has, or an empty File when the file was fine, missing, or
// could not be moved.
juce::File setAsideUnreadableSettings (const juce::File& settingsFile);

// Real settings are a few kilobytes.
constexpr size_t maxSettingsBytes = 1 << 20;

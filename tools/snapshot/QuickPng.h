#pragma once

#include <juce_graphics/juce_graphics.h>

// Writes `image` as an 8-bit PNG (RGBA with straight alpha when it has an
// alpha channel, RGB otherwise), the same pixels JUCE's PNG writer stores,
// but with zlib's fastest setting, matching runs only (after the row filter
// the editor's flat areas are runs, and its photographs hardly repeat), and
// one cheap row filter: at 2400 pixels square JUCE's default compression
// takes longer than drawing the editor.
bool writeQuickPng (const juce::Image& image, juce::OutputStream& stream);

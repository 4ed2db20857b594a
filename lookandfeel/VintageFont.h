#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's one text face: Figtree SemiBold when semiBold is true, Figtree
// Medium otherwise, at the given height. Both typefaces come from the
// embedded fonts and are created on the first call.
juce::Font vintageFont (float height, bool semiBold);

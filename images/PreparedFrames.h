#pragma once

#include "images/FilmStrip.h"
#include "images/PixelPicture.h"

#include <utility>
#include <vector>

// Frames of a film strip prepared for one place on the pixel grid, each made
// when it is first drawn. A knob swept through its range would otherwise
// keep every frame; past a memory budget the frame drawn longest ago goes.
class PreparedFrames
{
public:
    // Frame `index` of `strip` drawn onto `target` (see pixelPicture); a new
    // target or phase drops the frames made for the old one. Clear when the
    // strip changes.
    const PixelPicture& get (const FilmStrip& strip, int index, juce::Rectangle<float> target, juce::Point<float> gridPhase);

    void clear() noexcept { frames.clear(); }

private:
    static constexpr size_t budgetBytes = 16u * 1024u * 1024u;

    juce::Rectangle<float> placement;
    juce::Point<float> phase;
    std::vector<std::pair<int, PixelPicture>> frames; // the latest drawn last
};

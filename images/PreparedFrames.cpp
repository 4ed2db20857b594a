/*
 * A cache ordered by last use: a hit moves to the back, a miss is made and appended, and eviction
 * takes from the front.
 */
#include "images/PreparedFrames.h"

#include <algorithm>

const PixelPicture& PreparedFrames::get (const FilmStrip& strip, int index, juce::Rectangle<float> target, juce::Point<float> gridPhase)
{
    if (target != placement || gridPhase != phase)
    {
        frames.clear();
        placement = target;
        phase = gridPhase;
    }

    const auto found = std::find_if (frames.begin(), frames.end(), [index] (const auto& f) { return f.first == index; });
    if (found != frames.end())
    {
        std::rotate (found, found + 1, frames.end());
        return frames.back().second;
    }

    auto picture = pixelPicture (strip.frame (index), target, gridPhase);
    const auto bytes = static_cast<size_t> (std::max (1, picture.image.getWidth() * picture.image.getHeight() * 4));
    // A 100 x 100 frame takes 40000 bytes, so 419 are kept; even huge frames keep four.
    const auto keep = std::max<size_t> (4, budgetBytes / bytes);
    if (frames.size() >= keep)
        frames.erase (frames.begin(), frames.begin() + static_cast<std::ptrdiff_t> (frames.size() - keep + 1));
    frames.emplace_back (index, std::move (picture));
    // Valid only until the next call, which may move or drop the frame.
    return frames.back().second;
}

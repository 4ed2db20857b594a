#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// A software renderer that also notes every run of glyphs it draws: where the
// run starts and how high its font stands, both in the picture's pixels, and
// how much narrower than the font's own its glyphs are drawn.
class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    struct Run
    {
        juce::Point<float> start;
        float pixelHeight;
        float horizontalScale; // 1: as the font's designer drew it
        int glyphs;
    };

    explicit GlyphRecorder (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    void drawGlyphs (juce::Span<const juce::uint16> glyphs, juce::Span<const juce::Point<float>> positions,
                     const juce::AffineTransform& t) override
    {
        if (! glyphs.empty() && ! isClipEmpty())
        {
            const auto toPixels = stack->transform.getTransformWith (t);
            const float verticalScale = juce::Point<float> (toPixels.mat01, toPixels.mat11).getDistanceFromOrigin();
            const float widthScale = juce::Point<float> (toPixels.mat00, toPixels.mat10).getDistanceFromOrigin();
            const auto& font = getFont();
            runs.push_back ({ positions.front().transformedBy (toPixels), font.getHeight() * verticalScale,
                              font.getHorizontalScale() * widthScale / verticalScale, static_cast<int> (glyphs.size()) });
        }
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyphs (glyphs, positions, t);
    }

    std::vector<Run> runs;
};

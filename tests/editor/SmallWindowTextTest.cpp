// The smallest window (450 px): every text the editor draws stands at least
// 9 pixels high and none is squeezed to fit, in both skins, with the feedback
// card up and without.
#include "editor/PanelLayout.h"
#include "feedback/FeedbackState.h"
#include "lookandfeel/LegibleText.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/GlyphRecorder.h"

namespace
{
class SmallWindowText : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        PluginEditor::setFeedbackFolder (feedbackFolder);
    }

    void TearDown() override
    {
        EditorFixture::TearDown();
        PluginEditor::setFeedbackFolder ({});
        feedbackFolder.deleteRecursively();
    }

    // The glyph runs of the editor at 450 px, opened in a skin with the card
    // up or not.
    std::vector<GlyphRecorder::Run> runsAt450 (SkinId skin, bool withCard)
    {
        feedbackFolder.deleteRecursively();
        const auto firstRun = juce::Time::currentTimeMillis() - (withCard ? 8 : 1) * dayMs;
        EXPECT_TRUE (beta::saveState (feedbackFolder, { "0f8fad5b-d9cb-469f-a165-70867728950e", firstRun, false }));
        open (skin);
        editor->setSize (450, 450);
        finishFade();
        const juce::Image image (juce::Image::ARGB, 450, 450, true, juce::SoftwareImageType());
        GlyphRecorder recorder (image);
        juce::Graphics g (recorder);
        editor->paintEntireComponent (g, false);
        return recorder.runs;
    }

    const juce::File feedbackFolder = juce::File::createTempFile ("feedback");
};

TEST_F (SmallWindowText, EveryTextIsNinePixelsHighAndUnsqueezedInBothSkinsWithTheCardAndWithout)
{
    for (const auto& skin : skins())
        for (const auto withCard : { false, true })
        {
            SCOPED_TRACE (skin.name + (withCard ? ", card up" : ""));
            const auto runs = runsAt450 (skin.id, withCard);
            EXPECT_GT (runs.size(), 10u);
            for (const auto& run : runs)
            {
                EXPECT_GE (run.pixelHeight, minimumTextPixels - 0.01f) << run.glyphs << " glyphs at " << run.start.toString();
                EXPECT_NEAR (run.horizontalScale, 1.0f, 0.01f) << run.glyphs << " glyphs at " << run.start.toString();
            }
        }
}

// How far the caption of a selector reaches across its top, in the window's
// pixels at 450 px: each selector drawn alone on transparency.
juce::Range<float> captionInk (juce::Component& selector, float scale)
{
    const juce::Image image (juce::Image::ARGB, juce::roundToInt (static_cast<float> (selector.getWidth()) * scale) + 2,
                             juce::roundToInt (static_cast<float> (selector.getHeight()) * scale) + 2, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        selector.paintEntireComponent (g, false);
    }
    int left = image.getWidth(), right = -1;
    for (int y = 0; y < static_cast<int> (8.0f * scale); ++y) // above the toggle: the caption alone
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 24)
            {
                left = std::min (left, x);
                right = std::max (right, x + 1);
            }
    const float x0 = static_cast<float> (selector.getX()) * scale;
    return right < left ? juce::Range<float>() : juce::Range<float> (x0 + static_cast<float> (left), x0 + static_cast<float> (right));
}

TEST_F (SmallWindowText, TheSelectorCaptionsStandApartInBothSkins)
{
    for (const auto& skin : skins())
    {
        SCOPED_TRACE (skin.name);
        open (skin.id);
        editor->setSize (450, 450);
        finishFade();
        const auto oversampling = captionInk (*find ("oversampling"), 0.75f);
        const auto character = captionInk (*find ("character"), 0.75f);
        ASSERT_FALSE (oversampling.isEmpty());
        ASSERT_FALSE (character.isEmpty());
        EXPECT_GE (character.getStart() - oversampling.getEnd(), 5.0f) << "OVERSAMPLING ends at " << oversampling.getEnd()
                                                                       << ", CHARACTER starts at " << character.getStart();
    }
}
} // namespace

#include "BinaryData.h"
#include "editor/PanelLayout.h"
#include "lookandfeel/VintageArt.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/PictureDifference.h"
#include "tests/editor/ReferenceAreaAverage.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
using corvane::ParamID::Bypass;

// Where the patch lies on the content: its top-left corner at (1088, 158) of
// the 1254-pixel faceplate, drawn without an outer ring of 8 faceplate pixels.
constexpr float unitsPerPixel = 600.0f / 1254.0f;
const juce::Rectangle<float> patchShown { 1096.0f * unitsPerPixel, 166.0f * unitsPerPixel,
                                          120.0f * unitsPerPixel, 278.0f * unitsPerPixel };

// Pixels of a picture at `scale` that lie in `area` of the content.
std::function<bool (int, int)> within (juce::Rectangle<float> area, float scale)
{
    return [area, scale] (int x, int y)
    { return area.contains ((static_cast<float> (x) + 0.5f) / scale, (static_cast<float> (y) + 0.5f) / scale); };
}

// The Vintage panel painted by the editor's content itself, through contexts
// of chosen physical pixel scales.
class VintageFaceplateTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        open (SkinId::vintage);
        finishFade();
    }

    PluginEditor::SkinContent& content() const
    {
        for (auto* child : editor->getChildren())
            if (auto* found = dynamic_cast<PluginEditor::SkinContent*> (child))
                return *found;
        ADD_FAILURE() << "no content";
        std::abort();
    }

    juce::Image paintPanel (float scale) const
    {
        return drawScaled (600, 600, scale, [this] (juce::Graphics& g) { content().paint (g); });
    }

    juce::Image paintLight (float scale) const
    {
        return drawScaled (600, 600, scale, [this] (juce::Graphics& g) { content().paintOverChildren (g); });
    }

    // The faceplate of one resolution, with the bypass patch of one state
    // (or none) cut in as the panel is meant to look, each area-averaged to
    // the pixels of `scale`.
    static juce::Image expectedPanel (float scale, bool doubleResolution, std::optional<bool> patchBypassed)
    {
        const int size = static_cast<int> (std::ceil (600.0f * scale));
        const double pixelsPerSource = 600.0 * scale / (1254.0 * (doubleResolution ? 2.0 : 1.0));
        const auto faceplate = doubleResolution ? juce::ImageFileFormat::loadFrom (BinaryData::faceplate_vintage_v2_2x_png, BinaryData::faceplate_vintage_v2_2x_pngSize)
                                                : juce::ImageFileFormat::loadFrom (BinaryData::faceplate_vintage_v2_png, BinaryData::faceplate_vintage_v2_pngSize);
        auto panel = referenceAreaAverage (faceplate, { 0.0, 0.0, 600.0 * scale, 600.0 * scale }, size, size);
        if (! patchBypassed)
            return panel;

        const auto patch = VintageArt::bypassPatch (*patchBypassed, doubleResolution);
        const auto k = doubleResolution ? 2.0 : 1.0;
        const auto onPanel = referenceAreaAverage (patch, juce::Rectangle<double> (1088.0 * k, 158.0 * k, patch.getWidth(), patch.getHeight()) * pixelsPerSource,
                                                   size, size);
        const auto shown = within (patchShown, scale); // inside the shown part only
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (shown (x, y))
                    panel.setPixelAt (x, y, onPanel.getPixelAt (x, y));
        return panel;
    }
};

// Clear of the controls, the logo and the patch: the transformer bay.
const juce::Rectangle<float> bay { 100.0f, 300.0f, 400.0f, 260.0f };

struct ResolutionCase
{
    int width;    // the editor's width, so the content's scale is width / 600
    float display; // the display's scale
    bool doubleResolution;
};

TEST_F (VintageFaceplateTest, TheDoubleResolutionFaceplateOnlyAboveAPixelScaleOfTwo)
{
    const ResolutionCase cases[] = {
        { 600, 1.0f, false },
        { 600, 2.0f, false },  // exactly 2
        { 601, 2.0f, true },   // just above
        { 1200, 2.0f, true },
    };

    for (const auto& c : cases)
    {
        editor->setSize (c.width, c.width);
        const float scale = c.display * static_cast<float> (c.width) / 600.0f;
        const auto drawn = paintPanel (scale);

        const double fromExpected = meanDifference (drawn, expectedPanel (scale, c.doubleResolution, std::nullopt), within (bay, scale));
        const double fromOther = meanDifference (drawn, expectedPanel (scale, ! c.doubleResolution, std::nullopt), within (bay, scale));

        // Area-averaged, the two resolutions differ only in the finest detail.
        EXPECT_LT (fromExpected, 0.2) << c.width << " at " << c.display;
        EXPECT_GT (fromOther, fromExpected + 0.15) << c.width << " at " << c.display;
    }
}

// The whole editor drawn as the snapshot tool and a display of scale 2 draw
// it: the content's own scale (width / 600) decides between the pictures.
TEST_F (VintageFaceplateTest, AtDisplayScaleTwoOnlyAWindowWiderThan600DrawsTheDoubleResolutionArt)
{
    for (const auto& [width, doubleResolution] : { std::pair { 600, false }, std::pair { 601, true } })
    {
        editor->setSize (width, width);
        const auto drawn = editor->createComponentSnapshot (editor->getLocalBounds(), true, 2.0f);

        const float scale = 2.0f * static_cast<float> (width) / 600.0f;
        const auto lit = [&] (bool hi)
        {
            auto picture = expectedPanel (scale, hi, std::nullopt);
            juce::Graphics g (picture);
            g.addTransform (juce::AffineTransform::scale (scale));
            content().paintOverChildren (g);
            return picture;
        };
        const double fromExpected = meanDifference (drawn, lit (doubleResolution), within (bay, scale));
        const double fromOther = meanDifference (drawn, lit (! doubleResolution), within (bay, scale));

        EXPECT_LT (fromExpected, 0.3) << width;
        EXPECT_GT (fromOther, fromExpected + 0.15) << width;
    }
}

TEST_F (VintageFaceplateTest, TheBypassPatchFollowsTheBypassStateWithoutSeams)
{
    auto* bypassButton = find<juce::ToggleButton> ("vintageBypass");
    ASSERT_NE (bypassButton, nullptr);

    for (const float scale : { 1.0f, 2.002f })
    {
        const bool hi = scale > 2.0f;
        for (const bool bypassed : { false, true, false })
        {
            // From the host, as automation or the host's own bypass would.
            harness.set (Bypass, bypassed ? 1.0f : 0.0f);
            ASSERT_EQ (bypassButton->getToggleState(), bypassed);
            const auto drawn = paintPanel (scale);
            const auto where = "scale " + std::to_string (scale) + (bypassed ? ", bypassed" : ", active");

            const auto inPatch = within (patchShown.reduced (1.0f), scale);
            EXPECT_LT (meanDifference (drawn, expectedPanel (scale, hi, bypassed), inPatch), 0.2) << where;
            EXPECT_GT (meanDifference (drawn, expectedPanel (scale, hi, ! bypassed), inPatch), 1.0) << where;

            // Across the patch's edge the panel reads as the faceplate alone.
            const auto faceplateOnly = expectedPanel (scale, hi, std::nullopt);
            const auto outer = patchShown.expanded (3.0f);
            const auto inner = patchShown.reduced (3.0f);
            EXPECT_LT (meanDifference (drawn, faceplateOnly, [&] (int x, int y)
                                       { return within (outer, scale) (x, y) && ! within (inner, scale) (x, y); }),
                       1.0)
                << where;
        }
    }
}

TEST_F (VintageFaceplateTest, WithoutTheFaceplateThePanelIsFlatWithLogoAndWordMark)
{
    // A faceplate picture of the wrong size counts as missing; it takes the
    // real one's place in JUCE's image cache, which is keyed by the data's
    // address.
    editor.reset();
    juce::ImageCache::releaseUnusedImages();
    const juce::Image wrongSize (juce::Image::RGB, 8, 8, true);
    juce::ImageCache::addImageToCache (wrongSize, static_cast<juce::int64> (reinterpret_cast<juce::pointer_sized_int> (BinaryData::faceplate_vintage_v2_png)));
    open (SkinId::vintage);
    finishFade();

    const auto drawn = paintPanel (1.0f);

    for (const auto& [x, y] : { std::pair { 300, 400 }, std::pair { 20, 580 }, std::pair { 550, 150 } })
        EXPECT_EQ (drawn.getPixelAt (x, y), juce::Colour (0xff0a0a0a)) << x << ", " << y;

    const auto brightIn = [&drawn] (juce::Rectangle<int> area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += drawn.getPixelAt (x, y).getPerceivedBrightness() > 0.5f ? 1 : 0;
        return count;
    };
    EXPECT_GT (brightIn (PanelLayout::logo), 20) << "logo";
    EXPECT_GT (brightIn (PanelLayout::title), 100) << "word mark";

    editor.reset();
    juce::ImageCache::releaseUnusedImages();
}

// Anything but the resize grip, which lies over the controls in both skins
// within the last twelve pixels of the corner.
bool drawsAnything (const juce::Image& image)
{
    const juce::Rectangle<int> grip (image.getWidth() - 12, image.getHeight() - 12, 12, 12);
    for (int y = 0; y < image.getHeight(); y += 5)
        for (int x = 0; x < image.getWidth(); x += 5)
            if (image.getPixelAt (x, y).getAlpha() != 0 && ! grip.contains (x, y))
                return true;
    return false;
}

TEST_F (VintageFaceplateTest, GlowAndVignetteLieOverTheControlsExceptUnderACardOrInTheModernSkin)
{
    const auto over = paintLight (1.0f);
    ASSERT_TRUE (drawsAnything (over));
    // Warm at the top centre, dark at the sides and the floor.
    const auto top = over.getPixelAt (300, 10);
    EXPECT_GT (top.getRed(), top.getBlue());
    EXPECT_GT (over.getPixelAt (2, 300).getAlpha(), 0x20);
    EXPECT_GT (over.getPixelAt (300, 598).getAlpha(), 0x40);

    // The feedback card is laid over the whole content.
    juce::Component card;
    card.setBounds (content().getLocalBounds());
    content().addAndMakeVisible (card);
    EXPECT_FALSE (drawsAnything (paintLight (1.0f)));
    content().removeChildComponent (&card);

    open (SkinId::modern);
    finishFade();
    EXPECT_FALSE (drawsAnything (paintLight (1.0f)));
}
} // namespace

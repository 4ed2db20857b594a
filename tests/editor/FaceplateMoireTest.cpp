// The Vintage faceplate's copper winding is a fine pattern of lines: reduced
// to the window without a low-pass first it beats into diagonal bands. The
// editor's picture of the winding must carry no more fine detail (energy of
// a 3 x 3 Laplacian) than the source picture area-averaged to the same size.
#include "BinaryData.h"
#include "tests/editor/EditorFixture.h"

#include <cmath>
#include <iostream>

namespace
{
// The winding, clear of the wires above it and the frame around it, in
// design units.
const juce::Rectangle<float> winding { 270.0f, 372.0f, 145.0f, 120.0f };

double luminance (juce::Colour c)
{
    return 0.299 * c.getRed() + 0.587 * c.getGreen() + 0.114 * c.getBlue();
}

// Mean squared 3 x 3 Laplacian of the luminance over `area` (in pixels) of
// a picture given by its pixel lookup.
template <typename Pixel>
double laplacianEnergy (juce::Rectangle<int> area, Pixel pixel)
{
    double total = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const double l = 4.0 * pixel (x, y) - pixel (x - 1, y) - pixel (x + 1, y) - pixel (x, y - 1) - pixel (x, y + 1);
            total += l * l;
        }
    return total / static_cast<double> (area.getWidth() * area.getHeight());
}

// The luminance of the source picture area-averaged to `size` pixels square
// at pixel (x, y): the plain sum over the source pixels the new one covers,
// each weighted by the part of it inside.
double averagedLuminance (const juce::Image& source, int size, int x, int y)
{
    const double step = static_cast<double> (source.getWidth()) / size;
    const double x0 = x * step, x1 = x0 + step, y0 = y * step, y1 = y0 + step;
    double sum = 0.0;
    for (int sy = static_cast<int> (y0); sy < static_cast<int> (std::ceil (y1)); ++sy)
        for (int sx = static_cast<int> (x0); sx < static_cast<int> (std::ceil (x1)); ++sx)
        {
            const double w = (std::min (x1, sx + 1.0) - std::max (x0, static_cast<double> (sx)))
                           * (std::min (y1, sy + 1.0) - std::max (y0, static_cast<double> (sy)));
            sum += w * luminance (source.getPixelAt (sx, sy));
        }
    return sum / (step * step);
}

using FaceplateMoireTest = EditorFixture;

TEST_F (FaceplateMoireTest, TheWindingCarriesNoMoreFineDetailThanAnAreaAverageAtEverySize)
{
    const auto source = juce::ImageFileFormat::loadFrom (BinaryData::faceplate_vintage_v2_png,
                                                         static_cast<size_t> (BinaryData::faceplate_vintage_v2_pngSize));
    ASSERT_EQ (source.getWidth(), 1254);
    open (SkinId::vintage);
    finishFade();

    for (const int size : { 450, 500, 600, 800 })
    {
        editor->setSize (size, size);
        const auto picture = snapshot();
        const auto area = (winding * (static_cast<float> (size) / 600.0f)).getSmallestIntegerContainer();

        const double drawn = laplacianEnergy (area, [&] (int x, int y) { return luminance (picture.getPixelAt (x, y)); });
        const double averaged = laplacianEnergy (area, [&] (int x, int y) { return averagedLuminance (source, size, x, y); });
        ASSERT_GT (averaged, 0.0);

        std::cout << "winding at " << size << " px: Laplacian energy " << drawn << ", area average " << averaged
                  << ", ratio " << drawn / averaged << "\n";
        EXPECT_LE (drawn / averaged, 1.0) << size << " px";
    }
}
} // namespace

#include "lookandfeel/VintageFont.h"

#include "BinaryData.h"

juce::Font vintageFont (float height, bool semiBold)
{
    // Created once and kept for the life of the process, so every Font made
    // here shares the same two typefaces.
    static const juce::Typeface::Ptr semiBoldFace = juce::Typeface::createSystemTypefaceFor (
        BinaryData::FigtreeSemiBold_ttf, static_cast<size_t> (BinaryData::FigtreeSemiBold_ttfSize));
    static const juce::Typeface::Ptr mediumFace = juce::Typeface::createSystemTypefaceFor (
        BinaryData::FigtreeMedium_ttf, static_cast<size_t> (BinaryData::FigtreeMedium_ttfSize));

    return juce::Font (juce::FontOptions (semiBold ? semiBoldFace : mediumFace).withHeight (height));
}

/*
 * Holds the table of skins and answers lookups on it by id, stored value and name. The table's
 * order is behaviour: stepping to the next skin and joining the names both follow it. Lookups by
 * id go through skinIndex, a linear search that skinFor and skinAfter build on, so a new skin
 * needs an entry here as well as an enum value. Stored text takes two passes, an exact match first
 * and then a yes-or-no reading.
 */
#include "editor/SkinRegistry.h"

#include "lookandfeel/ModernLookAndFeel.h"
#include "lookandfeel/PaintShorthands.h"
#include "lookandfeel/UiColours.h"
#include "lookandfeel/VintageArt.h"
#include "lookandfeel/VintageLookAndFeel.h"

namespace
{
// Gives each look and feel class a plain function that fits Skin::makeLookAndFeel; the caller owns
// the new object through the base class pointer.
template<typename LookAndFeel>
std::unique_ptr<juce::LookAndFeel> make()
{
    return std::make_unique<LookAndFeel>();
}
} // namespace

// Made on first use: the colours it copies are other files' globals.
std::span<const Skin> skins()
{
    static const Skin entries[] {
        {
            .id = SkinId::modern,
            .name = "Modern",
            .storedValue = "0",
            .panel = PanelKind::drawn,
            .knobText = UiColours::textBoxText,
            .knobCaption = UiColours::labelColour,
            .knobCaptionHeight = 16.5f,
            .knobCaptionKerning = 0.025f,
            .selector = { .caption = UiColours::brass,
                          .selected = UiColours::cream,
                          .other = withAlphaByte (UiColours::brass, 0xcc),
                          .captionKerning = 0.07f,
                          .labelKerning = 0.02f,
                          .track = SelectorTrack::drawn },
            .makeLookAndFeel = make<ModernLookAndFeel>,
        },
        {
            .id = SkinId::vintage,
            .name = "Vintage",
            .storedValue = "1",
            .panel = PanelKind::faceplate,
            .knobText = VintageArt::ink,
            .knobCaption = VintageArt::ink,
            .knobCaptionHeight = 18.0f,
            .knobCaptionKerning = 0.06f,
            .selector = { .caption = withAlphaByte (VintageArt::ink, 0xbf),
                          .selected = VintageArt::ink,
                          .other = withAlphaByte (VintageArt::mutedInk, 0xcc),
                          .captionKerning = 0.14f,
                          .labelKerning = 0.04f,
                          .track = SelectorTrack::filmToggle },
            .makeLookAndFeel = make<VintageLookAndFeel>,
        },
    };
    // The array is static, so the span, and the references skinFor takes from it, outlive the
    // call.
    return entries;
}

size_t skinIndex (SkinId id)
{
    for (size_t i = 0; i < skins().size(); ++i)
        if (skins()[i].id == id)
            return i;
    jassertfalse; // every SkinId has an entry
    // Where the assertion is compiled out, an id without an entry falls back to the first skin.
    return 0;
}

const Skin& skinFor (SkinId id)
{
    return skins()[skinIndex (id)];
}

SkinId skinAfter (SkinId id)
{
    // The remainder wraps the last skin to the first: with two entries, index 1 gives (1 + 1) % 2
    // = 0.
    return skins()[(skinIndex (id) + 1) % skins().size()].id;
}

SkinId skinStoredAs (const juce::String& value)
{
    const auto storedExactly = [] (const juce::String& text) -> std::optional<SkinId> {
        for (const auto& skin : skins())
            if (text == skin.storedValue)
                return skin.id;
        return std::nullopt;
    };
    // The exact match must come first: a further skin stored as "2" would otherwise be read as
    // true and become "1".
    if (const auto skin = storedExactly (value))
        return *skin;

    // Earlier builds read the key as JUCE's PropertySet::getBoolValue does,
    // so any other text keeps the meaning it had there: true ("1") for a
    // number other than 0 or "true", false ("0") for the rest.
    const bool storedTrue = value.getIntValue() != 0 || value.trim().equalsIgnoreCase ("true");
    // With the present table "7" becomes "1", Vintage, and "yes" becomes "0", Modern. The default
    // is used only if no entry has the chosen value.
    return storedExactly (storedTrue ? "1" : "0").value_or (defaultSkin);
}

std::optional<SkinId> skinNamed (const juce::String& name)
{
    for (const auto& skin : skins())
        if (name.equalsIgnoreCase (skin.name))
            return skin.id;
    return std::nullopt;
}

juce::String joinedSkinNames (const juce::String& separator, const juce::String& lastSeparator)
{
    juce::String names;
    for (size_t i = 0; i < skins().size(); ++i)
    {
        if (i > 0)
            names << (i + 1 < skins().size() ? separator : lastSeparator);
        names << skins()[i].name;
    }
    return names;
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <span>

// The editor's skins. A skin is one entry of the table in SkinRegistry.cpp
// plus its drawing code: its look and feel, and its panel's painting in
// SkinContent.cpp when it brings a kind of panel of its own.
enum class SkinId
{
    modern,
    vintage
};

// How a skin's panel is made, and so which controls it carries.
enum class PanelKind
{
    // Drawn in vectors, with the B-H scope and a sliding bypass switch.
    drawn,
    // The photographic faceplate, its bypass patch as the switch and a light
    // over the controls; no scope.
    faceplate
};

// How the selectors' tracks look: a drawn pill, or the film-strip toggle,
// whose caption in wide lettering keeps a margin in a small window.
enum class SelectorTrack
{
    drawn,
    filmToggle
};

struct SelectorStyle
{
    juce::Colour caption;
    juce::Colour selected;
    juce::Colour other;
    float captionKerning;
    float labelKerning;
    SelectorTrack track;
};

struct Skin
{
    SkinId id;
    // "Modern": the skin switch shows it in capitals, emberline-snapshot
    // --skin takes it in any case.
    juce::String name;
    // Its value of the preferences' key, as users' files hold it.
    juce::String storedValue;
    PanelKind panel;
    juce::Colour knobText;    // the knobs' value boxes
    juce::Colour knobCaption; // the captions above the knobs
    float knobCaptionHeight;
    float knobCaptionKerning;
    SelectorStyle selector;
    // Its look and feel: knobs, buttons, the resize grip and the tooltips.
    std::unique_ptr<juce::LookAndFeel> (*makeLookAndFeel)();
};

// Every skin, in the order the switch steps through them.
std::span<const Skin> skins();
const Skin& skinFor (SkinId id);
// Where a skin is in skins().
size_t skinIndex (SkinId id);

// The skin of a missing, damaged or unreadable preferences file.
constexpr SkinId defaultSkin = SkinId::vintage;

// The skin a click on the switch leads to.
SkinId skinAfter (SkinId id);

// The skin a stored value of the preferences' key means.
SkinId skinStoredAs (const juce::String& value);

// The skin with this name, in any case; nothing for an unknown name.
std::optional<SkinId> skinNamed (const juce::String& name);

// The skins' names in the table's order, "Modern and Vintage" with " and "
// as the last separator ("A, B and C" for three with ", ").
juce::String joinedSkinNames (const juce::String& separator, const juce::String& lastSeparator);

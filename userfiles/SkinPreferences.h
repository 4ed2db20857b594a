#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The per-user skin choice: the value of the key "vintageSkin" of an XML
// properties file, which the editor's skin table reads as a skin. The file is
// in the layout JUCE's PropertiesFile writes. It is input like any other: it
// is read only when it is a small regular file and not a link, and
// parsed only after the bounded scan a state block gets. JUCE's own
// PropertiesFile would read it whole, follow links, wait on a FIFO, inflate
// a compressed form and recurse once per nesting level.

// Where the choice is kept: "CorvaneModel Emberline.settings" in the maker's
// folder, or nowhere when that folder is unusable.
juce::File preferencesFile();

// Where builds before this one kept it on Linux: a visible folder
// "Ashgrove Plugins" straight in the home folder.
juce::File formerPreferencesFile();

// Whether the file is a readable preferences file (with or without the key).
bool holdsPreferences (const juce::File& file);

// The stored value; nothing for a missing, damaged or unreadable file, one
// without the key or one whose value is longer than any skin's.
std::optional<juce::String> readSkinChoice (const juce::File& file);

// Replaces the file with one holding the value (a damaged one included),
// creating its folder. False when it cannot be written.
bool writeSkinChoice (const juce::File& file, const juce::String& value);

// Moves a former file's choice to `to`, once: when `from` exists and `to`
// does not, a readable choice is written to `to`, and then `from` is removed
// (a damaged one at once), with its folder if that is left empty. A choice
// that cannot be written stays where it was.
void moveFormerPreferences (const juce::File& from, const juce::File& to);

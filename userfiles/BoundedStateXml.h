#pragma once

#include <cstddef>

// The XML the plug-in reads (a state block from a host or a file, the
// preferences, the Standalone's settings) is held to what a state ever holds,
// by a cheap, non-recursive scan before JUCE's parser sees it: that parser
// recurses once per nesting level and loops on some processing instructions.

// Far above any real state (a few hundred bytes), far below what could hurt a host.
constexpr size_t maxStateXmlBytes = 1 << 20;

// The largest state block (magic, length, the XML and its closing zero byte)
// worth decoding from a host's or a file's text form.
constexpr size_t maxStateBlockBytes = 8 + maxStateXmlBytes + 1;
#ifdef JUCE_LV2_MAX_STATE_BYTES
static_assert (JUCE_LV2_MAX_STATE_BYTES == maxStateBlockBytes, "the build's limit for JUCE's LV2 wrapper");
#endif

// The tree itself is two levels deep; the rest is room for elements carried
// from newer builds.
constexpr int maxStateXmlDepth = 32;

// A state holds one element per parameter, two attributes on each and a few
// on its root; these leave room for many more from newer builds. Both stay
// far below what 1 MB could hold, because every distinct attribute name stays
// in JUCE's string pool and setting attributes takes time quadratic in their
// number per element.
constexpr int maxStateXmlElements = 4096;
constexpr int maxStateXmlAttributes = 8192;

// A state or a settings file holds hardly any entity references. JUCE's
// parser takes time quadratic in those of one attribute or text: 170,000 of
// them, which fit in 1 MB, hold it for seconds.
constexpr int maxStateXmlEntities = 4096;

// True when `text` (up to numBytes or its first zero byte) is valid UTF-8,
// small enough, nests no deeper than maxStateXmlDepth, has no more elements,
// attributes and entity references in all than allowed above, and holds
// only what a state ever holds: an optional XML declaration, comments,
// elements, attributes, text and the predefined or numeric entities. Processing instructions,
// DTDs and other entities are refused. Only the first element is looked at,
// as the parser reads no further.
bool isBoundedStateXml (const char* text, size_t numBytes);

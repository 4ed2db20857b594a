#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Reading a state block that came from a host or a file. A block can be
// damaged or hostile, and JUCE's XML parser recurses once per nesting level
// and loops on some processing instructions, so the text is checked by a
// cheap, non-recursive scan before the parser ever sees it.

// Far above any real state (a few hundred bytes), far below what could hurt a host.
constexpr size_t maxStateXmlBytes = 1 << 20;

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

// True when `text` (up to numBytes or its first zero byte) is valid UTF-8,
// small enough, nests no deeper than maxStateXmlDepth, has no more elements
// and attributes in all than allowed above, and holds only what a state
// ever holds: an optional XML declaration, comments, elements, attributes,
// text and the predefined or numeric entities. Processing instructions,
// DTDs and other entities are refused. Only the first element is looked at,
// as the parser reads no further.
bool isBoundedStateXml (const char* text, size_t numBytes);

// The root element of a state block (magic "VC2!", 32-bit length, XML text)
// when the block is usable: the bytes present pass isBoundedStateXml, parse,
// and the root is "Parameters" in any letter case. Null otherwise.
std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, size_t sizeInBytes);

#pragma once

#include "userfiles/BoundedStateXml.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Reading a state block that came from a host or a file, damaged or hostile
// as it may be.

// The root element of a state block (magic "VC2!", 32-bit length, XML text)
// when the block is usable: the bytes present pass isBoundedStateXml, parse,
// and the root is "Parameters" in any letter case. Null otherwise.
std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, size_t sizeInBytes);

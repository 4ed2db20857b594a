#include "feedback/FeedbackText.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace beta
{
namespace
{
constexpr juce::juce_wchar replacementCharacter = 0xfffd;

struct Decoded
{
    juce::juce_wchar character;
    std::size_t length; // bytes consumed, at least 1
};

bool isContinuation (std::uint8_t byte)
{
    return (byte & 0xc0) == 0x80;
}

// Decodes one character. A malformed sequence yields U+FFFD and consumes its
// longest valid-looking prefix (the "maximal subpart" of the Unicode
// standard), so the next character starts at the byte that broke it.
Decoded decodeOne (const std::uint8_t* bytes, std::size_t available)
{
    const auto lead = bytes[0];

    if (lead < 0x80)
        return { static_cast<juce::juce_wchar> (lead), 1 };

    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xbf; // allowed range of the second byte
    std::uint32_t value = 0;

    if (lead >= 0xc2 && lead <= 0xdf)      { length = 2; value = lead & 0x1fu; }
    else if (lead >= 0xe0 && lead <= 0xef) { length = 3; value = lead & 0x0fu;
                                             if (lead == 0xe0) low = 0xa0;
                                             if (lead == 0xed) high = 0x9f; }
    else if (lead >= 0xf0 && lead <= 0xf4) { length = 4; value = lead & 0x07u;
                                             if (lead == 0xf0) low = 0x90;
                                             if (lead == 0xf4) high = 0x8f; }
    else
        return { replacementCharacter, 1 };

    for (std::size_t i = 1; i < length; ++i)
    {
        if (i >= available)
            return { replacementCharacter, i };

        const auto allowed = i == 1 ? (bytes[i] >= low && bytes[i] <= high)
                                    : isContinuation (bytes[i]);

        if (! allowed)
            return { replacementCharacter, i };

        value = (value << 6) | (bytes[i] & 0x3fu);
    }

    return { static_cast<juce::juce_wchar> (value), length };
}
} // namespace

bool feedbackTextOk (const juce::String& text)
{
    // The raw bytes, not JUCE's lenient decoding, which can turn a malformed
    // sequence into whitespace (and getNumBytesAsUTF8 would miscount them).
    const auto* raw = text.toRawUTF8();
    const auto* bytes = reinterpret_cast<const std::uint8_t*> (raw);
    const auto size = std::strlen (raw);
    int counted = 0;

    for (std::size_t position = 0; position < size;)
    {
        const auto decoded = decodeOne (bytes + position, size - position);
        position += decoded.length;

        if (! juce::CharacterFunctions::isWhitespace (decoded.character) && ++counted == 10)
            return true;
    }

    return false;
}
} // namespace beta

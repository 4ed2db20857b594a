/*
 * Walks the bytes one sequence at a time, stopping at the first bad one, and builds a juce::String
 * only from bytes that pass.
 */
#include "userfiles/Utf8Check.h"

#include <cstddef>
#include <cstdint>
#include <limits>

bool isValidUtf8 (std::string_view text)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char> (text[i]);
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        const int extra = lead >= 0xc2 && lead <= 0xdf ? 1 : lead >= 0xe0 && lead <= 0xef ? 2 : lead >= 0xf0 && lead <= 0xf4 ? 3 : 0;
        // Since i is below size(), the subtraction cannot wrap; the test keeps the reads below
        // inside the text.
        if (extra == 0 || text.size() - i <= static_cast<size_t> (extra))
            return false;
        // The mask keeps the lead's payload bits: 0xe2 with extra 2 gives 2, and e2 82 ac ends as
        // 0x20ac.
        auto codePoint = static_cast<std::uint32_t> (lead & (0x3f >> extra));
        for (int k = 1; k <= extra; ++k)
        {
            const auto next = static_cast<unsigned char> (text[i + static_cast<size_t> (k)]);
            if ((next & 0xc0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3fu);
        }
        // Indexed by extra: e0 80 80 decodes to 0, under 0x800, so it is overlong.
        const std::uint32_t smallest[] { 0, 0x80, 0x800, 0x10000 };
        if (codePoint < smallest[extra] || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
        i += static_cast<size_t> (extra) + 1;
    }
    return true;
}

std::optional<juce::String> stringFromUtf8 (std::string_view bytes)
{
    // The size limit keeps the cast to int below from overflowing.
    if (bytes.size() > static_cast<size_t> (std::numeric_limits<int>::max())
        || bytes.find ('\0') != std::string_view::npos || ! isValidUtf8 (bytes))
        return std::nullopt;
    return juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size()));
}

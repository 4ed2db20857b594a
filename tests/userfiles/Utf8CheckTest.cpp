#include "userfiles/Utf8Check.h"
#include "tests/support/HostileText.h"

#include <gtest/gtest.h>

namespace
{
using namespace std::string_view_literals;

// Every form of a valid character survives byte for byte, the edges of the
// ranges included.
TEST (Utf8Check, ValidTextBecomesTheSameBytes)
{
    const std::string_view valid[] {
        ""sv,
        "plain.json"sv,
        "caf\xc3\xa9"sv,            // U+00E9
        "\xc2\x80"sv,               // U+0080, the first two-byte character
        "\xe0\xa0\x80"sv,           // U+0800, the first three-byte character
        "\xed\x9f\xbf"sv,           // U+D7FF, just below the surrogates
        "\xee\x80\x80"sv,           // U+E000, just above them
        "\xef\xbf\xbf"sv,           // U+FFFF
        "\xf0\x90\x80\x80"sv,       // U+10000, the first four-byte character
        "\xf0\x9f\x8e\x9b .json"sv, // an emoji
        "\xf4\x8f\xbf\xbf"sv,       // U+10FFFF, the last code point
    };
    for (const auto bytes : valid)
    {
        SCOPED_TRACE (std::string (bytes));
        EXPECT_TRUE (isValidUtf8 (bytes));
        const auto text = stringFromUtf8 (bytes);
        ASSERT_TRUE (text.has_value());
        EXPECT_EQ (std::string_view (text->toRawUTF8()), bytes);
    }
}

TEST (Utf8Check, InvalidTextIsRefused)
{
    for (const auto& hostile : testsupport::invalidUtf8Texts)
    {
        SCOPED_TRACE (hostile.what);
        EXPECT_FALSE (isValidUtf8 (hostile.bytes));
        EXPECT_FALSE (stringFromUtf8 (hostile.bytes).has_value());
    }
}

// A zero byte is valid UTF-8 but would cut a juce::String short, so a name
// would silently become another name.
TEST (Utf8Check, AZeroByteNeverBecomesAString)
{
    EXPECT_TRUE (isValidUtf8 ("a\0b"sv));
    EXPECT_FALSE (stringFromUtf8 ("a\0b"sv).has_value());
    EXPECT_FALSE (stringFromUtf8 ("\0"sv).has_value());
}
} // namespace

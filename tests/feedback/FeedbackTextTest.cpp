#include "feedback/FeedbackText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct TextCase
{
    const char* name;
    const char* utf8; // raw bytes, possibly malformed
    bool ok;
};

class FeedbackTextRule : public ::testing::TestWithParam<TextCase>
{
};

TEST_P (FeedbackTextRule, NeedsTenCharactersBesidesWhitespace)
{
    const auto& c = GetParam();
    // This constructor copies the bytes unchanged, malformed ones included.
    const auto text = juce::String (juce::CharPointer_UTF8 (c.utf8),
                                    juce::CharPointer_UTF8 (c.utf8 + std::strlen (c.utf8)));

    EXPECT_EQ (beta::feedbackTextOk (text), c.ok);
}

INSTANTIATE_TEST_SUITE_P (
    FeedbackText,
    FeedbackTextRule,
    ::testing::Values (
        TextCase { "Empty", "", false },
        TextCase { "OnlyWhitespace", " \t\r\n \n\t  ", false },
        TextCase { "NineLetters", "abcdefghi", false },
        TextCase { "TenLetters", "abcdefghij", true },
        TextCase { "NineSurroundedAndSeparated", "\n\t  a b\tc\r\nd  e f\n\ng h  i \t\n", false },
        TextCase { "TenSeparatedBySingleSpaces", "a b c d e f g h i j", true },
        TextCase { "TenSurroundedAndSeparated", "  \ta\nb\r\nc d\te  f g h i j\n\n ", true },
        TextCase { "NinePunctuationAndDigits", "1. 2! ?,;", false },
        TextCase { "TenMultiByte", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 \xe2\x82\xac\xe2\x82\xac\xe2\x82\xac \xf0\x9f\x8e\xb8\xf0\x9f\x8e\xb8", true },
        TextCase { "NineMultiByte", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 \xe2\x82\xac\xe2\x82\xac\xe2\x82\xac \xf0\x9f\x8e\xb8", false },
        // A stray continuation byte is one U+FFFD; JUCE's lenient decoder
        // would read 0x89 as a tab.
        TextCase { "NinePlusStrayContinuation", "abcdefghi\x89", true },
        // An overlong space is malformed, not whitespace.
        TextCase { "NinePlusOverlongSpace", "abcdefghi\xc0\xa0", true },
        // A truncated three-byte sequence followed by a space is one U+FFFD.
        TextCase { "EightPlusTruncatedSequence", "abcdefgh\xe2\x82 ", false },
        TextCase { "NinePlusTruncatedSequence", "abcdefghi\xe2\x82 ", true },
        // An encoded surrogate is malformed: counted, never whitespace.
        TextCase { "NinePlusEncodedSurrogate", "  abcdefghi\xed\xa0\x80  ", true }),
    [] (const auto& instance) { return std::string (instance.param.name); });
} // namespace

#pragma once

#include <array>
#include <string_view>

namespace testsupport
{
using namespace std::string_view_literals;

struct HostileText
{
    const char* what;
    std::string_view bytes;
};

// Byte strings that are not UTF-8, as a damaged or hostile system can hand
// them over in a file name, an environment variable or an argument. Each
// is a usable name otherwise: no '/', no zero byte.
inline constexpr std::array<HostileText, 16> invalidUtf8Texts { {
    { "Latin-1 letter", "caf\xe9.json"sv },
    { "Latin-1 letter at the end", "caf\xe9"sv },
    { "Latin-1 letters throughout", "\xe9\xe8\xe0\xf6\xfc\xdf"sv },
    { "overlong slash", "a\xc0\xaf"sv },
    { "overlong zero", "a\xc0\x80z"sv },
    { "overlong three-byte slash", "\xe0\x80\xaf"sv },
    { "overlong four-byte slash", "\xf0\x80\x80\xaf"sv },
    { "lone high surrogate", "x\xed\xa0\x80"sv },
    { "lone low surrogate", "\xed\xbf\xbfx"sv },
    { "surrogate pair (CESU-8)", "\xed\xa0\xbd\xed\xb8\x80"sv },
    { "past U+10FFFF", "\xf4\x90\x80\x80"sv },
    { "five-byte form", "\xf8\x88\x80\x80\x80"sv },
    { "three-byte sequence cut short", "euro\xe2\x82"sv },
    { "sequence broken by ASCII", "\xe2\x82x.json"sv },
    { "stray continuation byte", "\x80\x80.json"sv },
    { "bytes never in UTF-8", "\xfe\xff"sv },
} };
} // namespace testsupport

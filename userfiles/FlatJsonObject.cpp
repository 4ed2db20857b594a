/*
 * Turns the text of one flat JSON object into a list of members in a single forward pass, and
 * looks up and converts what it found. The text is checked as UTF-8 first, then read member by
 * member: key, colon, value, then a comma or the closing brace. The reading helpers share one
 * position and move it past what they accept. A failure in any of them ends the whole read with
 * nothing, so no partial list comes out and no helper has to put the position back.
 */
#include "userfiles/FlatJsonObject.h"

#include "userfiles/Utf8Check.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

namespace beta
{
namespace
{
// Holds a view of the text, so the text must outlive the reader, and serves one read(), since pos
// is never set back to the start.
class FlatJsonReader
{
public:
    explicit FlatJsonReader (std::string_view textToRead) : text (textToRead) {}

    std::optional<std::vector<JsonMember>> read()
    {
        std::vector<JsonMember> members;
        skipWhitespace();
        if (! take ('{'))
            return std::nullopt;
        skipWhitespace();
        // An empty object gives an empty list, which a caller can tell from the "nothing" of a
        // failed read.
        if (! take ('}'))
        {
            do
            {
                JsonMember member;
                skipWhitespace();
                std::string key;
                // Tested before the key is read, so a 65th member ends the read. The limit also
                // bounds the search for an equal key below, which goes through the list once per
                // member.
                if (static_cast<int> (members.size()) >= maxJsonMembers || ! readString (key))
                    return std::nullopt;
                member.key = juce::String::fromUTF8 (key.data(), static_cast<int> (key.size()));
                if (findMember (members, member.key) != nullptr)
                    return std::nullopt;
                skipWhitespace();
                if (! take (':'))
                    return std::nullopt;
                skipWhitespace();
                if (! readValue (member))
                    return std::nullopt;
                members.push_back (std::move (member));
                // After a comma the loop insists on another key, so {"a":1,} fails in readString
                // at the brace.
                skipWhitespace();
            } while (take (','));
            if (! take ('}'))
                return std::nullopt;
        }
        skipWhitespace();
        if (pos != text.size())
            return std::nullopt;
        return members;
    }

private:
    std::string_view text;
    size_t pos = 0;

    char at (size_t i) const { return i < text.size() ? text[i] : '\0'; }
    static bool isDigit (char c) { return c >= '0' && c <= '9'; }

    bool take (char c)
    {
        // at() gives '\0' past the end, so the size check keeps that from passing for a real
        // character.
        if (at (pos) != c || pos >= text.size())
            return false;
        ++pos;
        return true;
    }

    bool takeWord (std::string_view word)
    {
        if (text.substr (pos, word.size()) != word)
            return false;
        pos += word.size();
        return true;
    }

    void skipWhitespace()
    {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
            ++pos;
    }

    bool readValue (JsonMember& member)
    {
        using Kind = JsonMember::Kind;
        if (at (pos) == '"')
        {
            std::string decoded;
            if (! readString (decoded))
                return false;
            member.kind = Kind::string;
            member.text = juce::String::fromUTF8 (decoded.data(), static_cast<int> (decoded.size()));
            return true;
        }
        // No check for what follows the word is needed here: in "truex" the word is taken, and
        // read() then finds neither a comma nor a brace.
        for (const bool value : { true, false })
            if (takeWord (value ? "true" : "false"))
            {
                member.kind = Kind::boolean;
                member.flag = value;
                return true;
            }
        if (takeWord ("null"))
        {
            member.kind = Kind::null;
            return true;
        }
        const auto start = pos;
        if (! readNumber())
            return false;
        member.kind = Kind::number;
        member.text = juce::String (text.data() + start, pos - start);
        return true;
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    bool readNumber()
    {
        take ('-');
        // A leading zero stands alone: for "01" this succeeds with the 1 left over, which read()
        // then refuses.
        if (take ('0'))
        {
        }
        else if (isDigit (at (pos)))
        {
            while (isDigit (at (pos)))
                ++pos;
        }
        else
        {
            return false;
        }
        if (take ('.') && ! skipDigits())
            return false;
        // The exponent's sign is optional but its digits are not, so "1e+" fails while "1e5" and
        // "1E-5" pass.
        if (take ('e') || take ('E'))
        {
            if (! take ('+'))
                take ('-');
            if (! skipDigits())
                return false;
        }
        return true;
    }

    bool skipDigits()
    {
        const auto start = pos;
        while (isDigit (at (pos)))
            ++pos;
        return pos > start;
    }

    std::optional<std::uint32_t> readHex4()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
        {
            const char c = at (pos);
            const int digit = isDigit (c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (digit < 0 || pos >= text.size())
                return std::nullopt;
            value = (value << 4) | static_cast<std::uint32_t> (digit);
            ++pos;
        }
        return value;
    }

    // Writes one code point as one to four bytes, six bits in each byte after the first. For
    // example 0x20ac takes the three-byte branch and gives e2 82 ac.
    static void appendUtf8 (std::string& out, std::uint32_t c)
    {
        if (c < 0x80)
        {
            out += static_cast<char> (c);
        }
        else if (c < 0x800)
        {
            out += static_cast<char> (0xc0 | (c >> 6));
            out += static_cast<char> (0x80 | (c & 0x3f));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char> (0xe0 | (c >> 12));
            out += static_cast<char> (0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char> (0x80 | (c & 0x3f));
        }
        else
        {
            out += static_cast<char> (0xf0 | (c >> 18));
            out += static_cast<char> (0x80 | ((c >> 12) & 0x3f));
            out += static_cast<char> (0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char> (0x80 | (c & 0x3f));
        }
    }

    // \uXXXX, or a surrogate pair of two; a lone surrogate is no character.
    bool readEscapedCodePoint (std::string& out)
    {
        const auto first = readHex4();
        if (! first || (*first >= 0xdc00 && *first <= 0xdfff))
            return false;
        // Low surrogates were refused above, so whatever lies outside the high range is a whole
        // character by itself.
        if (*first < 0xd800 || *first > 0xdbff)
        {
            appendUtf8 (out, *first);
            return true;
        }
        if (! takeWord ("\\u"))
            return false;
        const auto second = readHex4();
        if (! second || *second < 0xdc00 || *second > 0xdfff)
            return false;
        appendUtf8 (out, 0x10000 + ((*first - 0xd800) << 10) + (*second - 0xdc00));
        return true;
    }

    bool readString (std::string& out)
    {
        if (! take ('"'))
            return false;
        for (;;)
        {
            if (pos >= text.size())
                return false;
            const char c = text[pos++];
            if (c == '"')
                return true;
            // Control characters must come escaped. Without the cast, bytes from 0x80 up would be
            // negative where char is signed, and non-ASCII text would be refused.
            if (static_cast<unsigned char> (c) < 0x20)
                return false;
            if (c != '\\')
            {
                out += c;
                continue;
            }
            // A backslash at the very end reads as '\0' and leaves pos one past the end; neither
            // branch below accepts it, so the read stops before pos is used again.
            const char e = at (pos++);
            // The two strings run in parallel: 'n' is found at index 5, where meaning holds the
            // newline.
            const std::string_view simple = "\"\\/bfnrt";
            const std::string_view meaning = "\"\\/\b\f\n\r\t";
            if (const auto k = simple.find (e); k != std::string_view::npos && e != '\0')
                out += meaning[k];
            else if (e != 'u' || ! readEscapedCodePoint (out))
                return false;
        }
    }
};
} // namespace

std::optional<juce::int64> JsonMember::integer() const
{
    if (kind != Kind::number)
        return std::nullopt;
    const auto literal = text.toStdString();
    juce::int64 value = 0;
    const auto [end, error] = std::from_chars (literal.data(), literal.data() + literal.size(), value);
    // from_chars stops at the first character it can't use, so "1.0" and "1e3" leave end short of
    // the literal's end, and 9223372036854775808 gives a range error.
    if (error != std::errc() || end != literal.data() + literal.size())
        return std::nullopt;
    return value;
}

std::optional<std::vector<JsonMember>> parseFlatJsonObject (std::string_view text)
{
    // Has to come first, because readString copies bytes from 0x80 up without looking at them.
    if (! isValidUtf8 (text))
        return std::nullopt;
    return FlatJsonReader (text).read();
}

const JsonMember* findMember (const std::vector<JsonMember>& members, const juce::String& key)
{
    const auto found = std::find_if (members.begin(), members.end(), [&] (const JsonMember& m) { return m.key == key; });
    // Points into the caller's vector, so it holds only until that vector changes or goes away.
    return found != members.end() ? &*found : nullptr;
}
} // namespace beta

/*
 * Decides whether a state text stays within fixed limits before a parser sees it, without building
 * a tree. The bytes up to the first zero must be valid UTF-8; one forward scan then counts depth,
 * elements, attributes and entities. True does not mean well-formed: it also covers text that
 * simply breaks off. The scan ends where the root closes and ignores what follows. Its counters
 * are not reset, so each text needs a new scan object.
 */
#include "userfiles/BoundedStateXml.h"

#include "userfiles/Utf8Check.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{
// Walks the text once, the way JUCE's parser reads it, and stops at anything
// where the two could disagree about where an element opens or closes.
class StateXmlScan
{
public:
    explicit StateXmlScan (std::string_view textToScan) : text (textToScan) {}

    bool isBounded()
    {
        skipWhitespace();
        // The whitespace test tells the XML declaration from a processing instruction whose name
        // merely begins the same way; that one is refused in the loop below.
        if (startsWith ("<?xml") && isWhitespace (at (pos + 5)))
            if (! skipPast ("?>"))
                return false;

        while (pos < text.size())
        {
            if (text[pos] == '&')
            {
                if (! skipEntity())
                    return false;
                continue;
            }
            if (text[pos] != '<')
            {
                ++pos;
                continue;
            }
            if (startsWith ("<!--"))
            {
                if (! skipPast ("-->"))
                    return true; // unterminated: the parser gives up by itself
                continue;
            }
            // Has to come before the general refusal below, which also catches a CDATA section
            // outside the root. The section is skipped whole, because a '<' or '&' inside it is
            // plain text.
            if (startsWith ("<![CDATA[") && depth > 0)
            {
                if (! skipPast ("]]>"))
                    return true;
                continue;
            }
            if (startsWith ("<!") || startsWith ("<?"))
                return false; // DTDs and processing instructions: never in a state
            if (startsWith ("</"))
            {
                // The parser closes the innermost element at the next '>' whatever the name.
                if (--depth <= 0)
                    return true;
                if (! skipPast (">"))
                    return true;
                continue;
            }
            if (! readStartTag())
                return false;
            if (depth == 0)
                return true; // the root was an empty element
            // The root has depth 1. An empty element has given its level back by now, so only
            // elements left open count.
            if (depth > maxStateXmlDepth)
                return false;
        }
        return true;
    }

private:
    std::string_view text;
    size_t pos = 0;
    int depth = 0;
    int elements = 0;
    int attributes = 0;
    int entities = 0;

    // Lets the scan look ahead without bounds checks. The text was cut at its first zero byte, so
    // a '\0' from here means the end.
    char at (size_t i) const { return i < text.size() ? text[i] : '\0'; }
    // substr throws when pos lies past the end, so pos may only move over characters already seen.
    bool startsWith (std::string_view s) const { return text.substr (pos, s.size()) == s; }
    bool startsWithIgnoringCase (std::string_view s) const
    {
        const auto here = text.substr (pos, s.size());
        return here.size() == s.size()
            && std::equal (here.begin(), here.end(), s.begin(), [] (char a, char b) { return lower (a) == lower (b); });
    }
    // ASCII only, whatever locale the host has set.
    static bool isWhitespace (char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static bool isDigit (char c) { return c >= '0' && c <= '9'; }
    static bool isHexDigit (char c) { return isDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
    static char lower (char c) { return c >= 'A' && c <= 'Z' ? static_cast<char> (c - 'A' + 'a') : c; }

    // Letters, digits, '_', '-', ':', '.', and any byte of a multi-byte character.
    static bool isNameChar (char c)
    {
        // Plain char may be signed, which would make bytes from 0x80 up negative and fail the
        // comparison.
        const auto u = static_cast<unsigned char> (c);
        return u >= 0x80 || isDigit (c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-' || c == ':' || c == '.';
    }

    void skipWhitespace()
    {
        while (pos < text.size() && isWhitespace (text[pos]))
            ++pos;
    }

    bool skipPast (std::string_view end)
    {
        const auto found = text.find (end, pos);
        if (found == std::string_view::npos)
            return false;
        pos = found + end.size();
        return true;
    }

    // Only the five predefined entities and character references: any other
    // name makes the parser search for a ';' wherever it is, or expand an
    // entity into markup of its own.
    bool skipEntity()
    {
        // Counts references in text and in attribute values together, over the whole scan.
        if (++entities > maxStateXmlEntities)
            return false;
        for (std::string_view named : { "&amp;", "&quot;", "&apos;", "&lt;", "&gt;" })
            if (startsWithIgnoringCase (named))
            {
                pos += named.size();
                return true;
            }
        if (at (pos + 1) != '#')
            return false;
        const bool hex = at (pos + 2) == 'x' || at (pos + 2) == 'X';
        // For a decimal reference to 65, first is pos + 2 and i stops two digits later, on the
        // ';'. No digits at all, more than 8 hexadecimal or 12 decimal ones, or a missing ';' is
        // refused.
        size_t i = pos + (hex ? 3 : 2);
        const size_t first = i;
        while (hex ? isHexDigit (at (i)) : isDigit (at (i)))
            ++i;
        if (i == first || i - first > (hex ? 8u : 12u) || at (i) != ';')
            return false;
        pos = i + 1;
        return true;
    }

    bool readName()
    {
        const auto start = pos;
        while (pos < text.size() && isNameChar (text[pos]))
            ++pos;
        return pos > start;
    }

    // `<name attr="value" ...>` or `.../>`; anything else inside a tag is refused.
    bool readStartTag()
    {
        // Entered with pos on the '<'. On success pos is just past the tag, and depth has grown by
        // one unless the element was empty.
        ++pos;
        if (! readName() || ++elements > maxStateXmlElements)
            return false;
        ++depth;
        for (;;)
        {
            skipWhitespace();
            if (startsWith ("/>"))
            {
                pos += 2;
                --depth;
                return true;
            }
            if (startsWith (">"))
            {
                ++pos;
                return true;
            }
            // The limit holds for all elements together, not for each one.
            if (++attributes > maxStateXmlAttributes || ! readName())
                return false;
            skipWhitespace();
            if (at (pos) != '=')
                return false;
            ++pos;
            skipWhitespace();
            const char quote = at (pos);
            if (quote != '"' && quote != '\'')
                return false;
            ++pos;
            // At the end of the text at() gives '\0', which matches neither quote, so an
            // unterminated value reaches the size check instead of looping on. A '<' or '>' in the
            // value is passed over as text.
            while (at (pos) != quote)
            {
                if (pos >= text.size())
                    return false;
                if (text[pos] == '&')
                {
                    if (! skipEntity())
                        return false;
                }
                else
                {
                    ++pos;
                }
            }
            ++pos;
        }
    }
};
} // namespace

bool isBoundedStateXml (const char* text, size_t numBytes)
{
    if (text == nullptr || numBytes > maxStateXmlBytes)
        return false;
    // Only the part before the first zero byte is checked and scanned, though the size limit above
    // applies to all the bytes.
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, numBytes));
    const std::string_view view (text, zero != nullptr ? static_cast<size_t> (zero - text) : numBytes);
    // Must precede the scan, which takes any byte from 0x80 up as part of a name.
    if (! isValidUtf8 (view))
        return false;
    return StateXmlScan (view).isBounded();
}

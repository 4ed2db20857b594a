#include "feedback/FeedbackEndpoint.h"

namespace beta
{
namespace
{
bool isDecimal (const juce::String& text, int maxDigits)
{
    return text.isNotEmpty() && text.length() <= maxDigits && text.containsOnly ("0123456789");
}

bool isLoopbackIPv4 (const juce::String& host)
{
    juce::StringArray parts;
    parts.addTokens (host, ".", {});

    if (parts.size() != 4 || parts[0] != "127")
        return false;

    for (const auto& part : parts)
        if (! isDecimal (part, 3) || part.getIntValue() > 255)
            return false;

    return true;
}

bool isLoopbackHost (const juce::String& host)
{
    return host.equalsIgnoreCase ("localhost") || host == "[::1]" || isLoopbackIPv4 (host);
}

bool isValidPort (const juce::String& port)
{
    return isDecimal (port, 5) && port.getIntValue() >= 1 && port.getIntValue() <= 65535;
}

// Judged on the raw bytes: JUCE decodes malformed UTF-8 leniently (a stray
// lead byte can read as a plain letter and swallow the bytes after it), and
// its string operations then disagree about lengths. An endpoint is ASCII.
bool hasOnlyVisibleAscii (const juce::String& text)
{
    for (auto* byte = text.toRawUTF8(); *byte != 0; ++byte)
        if ((unsigned char) *byte <= ' ' || (unsigned char) *byte >= 0x7f)
            return false;

    return true;
}

// The host of "host[:port]" or "[ipv6][:port]"; empty when the authority is
// malformed or carries anything else (credentials above all).
juce::String hostOf (const juce::String& authority)
{
    const auto bracketed = authority.startsWithChar ('[');
    const auto hostLength = bracketed ? authority.indexOfChar (']') + 1
                                      : authority.upToFirstOccurrenceOf (":", false, false).length();
    const auto host = authority.substring (0, hostLength);
    const auto rest = authority.substring (hostLength);

    const auto hostCharactersOk = bracketed ? host.length() > 2 && host.substring (1, host.length() - 1).containsOnly ("0123456789abcdefABCDEF:.")
                                            : host.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_");
    const auto portOk = rest.isEmpty() || (rest.startsWithChar (':') && isValidPort (rest.substring (1)));

    return hostLength > 0 && hostCharactersOk && portOk ? host : juce::String();
}
} // namespace

juce::String feedbackEndpoint()
{
    return EMBERLINE_FEEDBACK_ENDPOINT;
}

bool endpointAllowed (const juce::String& url)
{
    if (! hasOnlyVisibleAscii (url) || url.containsAnyOf ("?#\\"))
        return false;

    const auto schemeEnd = url.indexOf ("://");

    if (schemeEnd <= 0)
        return false;

    const auto scheme = url.substring (0, schemeEnd).toLowerCase();
    const auto host = hostOf (url.substring (schemeEnd + 3).upToFirstOccurrenceOf ("/", false, false));

    if (host.isEmpty())
        return false;

    if (scheme == "https")
        return true;

    return scheme == "http" && isLoopbackHost (host);
}
} // namespace beta

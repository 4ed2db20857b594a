/*
 * Converts the arguments in order, stopping at the first invalid one, and then checks the working
 * folder. Both messages pass the offending bytes through one escaping helper, so they stay
 * printable.
 */
#include "CommandLineText.h"

#include "userfiles/Utf8Check.h"

#include <climits>
#include <unistd.h>

namespace
{
std::string shown (std::string_view bytes)
{
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes)
    {
        // Through a signed char, a byte above 0x7f would give a negative index below. For example,
        // 0xe9 splits into 14 and 9 and appears as \xe9.
        const auto byte = static_cast<unsigned char> (c);
        if (byte >= 0x20 && byte < 0x7f)
            text += c;
        else
            text += { '\\', 'x', hex[byte >> 4], hex[byte & 15] };
    }
    return text;
}
} // namespace

bool commandLineText (int argc, const char* const* argv, std::vector<juce::String>& args, std::string& error)
{
    // Starts after the program name.
    for (int i = 1; i < argc; ++i)
    {
        const auto text = stringFromUtf8 (argv[i]);
        if (! text)
        {
            error = "argument " + std::to_string (i) + " (\"" + shown (argv[i]) + "\") is not valid UTF-8 text; "
                + "rename the file to a UTF-8 name, or give it through a link that has one";
            return false;
        }
        args.push_back (*text);
    }
    char folder[PATH_MAX];
    if (::getcwd (folder, sizeof (folder)) != nullptr && ! isValidUtf8 (folder))
    {
        error = "the current folder's path (\"" + shown (folder) + "\") is not valid UTF-8 text; run this from another folder";
        return false;
    }
    return true;
}

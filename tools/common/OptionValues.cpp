/*
 * Turns option arguments into checked values, where a returned text is the error. The outputs
 * `value` and `into` are written only on success, whereas `index` is set either way.
 */
#include "OptionValues.h"

#include "NumberText.h"

juce::String takeValue (const std::vector<juce::String>& args, size_t& i, juce::String& value)
{
    // The next argument is taken whatever it looks like, so a value such as "-6" works.
    if (i + 1 >= args.size())
        return args[i] + " needs a value (see --help)";
    value = args[++i];
    return {};
}

juce::String readRangedNumber (const juce::String& flag, const juce::String& text, double lo, double hi, const char* unit,
                               double& into)
{
    const auto value = parseNumber (text);
    if (! value || *value < lo || *value > hi)
        return flag + " expects a number from " + juce::String (lo) + " to " + juce::String (hi) + " " + unit + ", got \"" + text
            + "\"";
    into = *value;
    return {};
}

juce::String pickChoice (const juce::String& flag, const juce::String& text, const juce::StringArray& choices, bool ignoreCase,
                         int& index)
{
    // Left at -1 when nothing matches.
    index = choices.indexOf (text, ignoreCase);
    if (index >= 0)
        return {};
    // Choices a, b and c read as "a, b or c".
    const auto allButLast = choices.joinIntoString (", ", 0, choices.size() - 1);
    return flag + " expects " + allButLast + " or " + choices[choices.size() - 1] + ", got \"" + text + "\"";
}

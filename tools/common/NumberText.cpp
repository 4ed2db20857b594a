/*
 * Checks the whole text against a plain decimal form by hand and lets strtod convert only what has
 * passed.
 */
#include "NumberText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

std::optional<double> parseNumber (const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    size_t i = 0, digits = 0;
    if (i < utf8.size() && (utf8[i] == '+' || utf8[i] == '-'))
        ++i;
    for (; i < utf8.size() && std::isdigit (static_cast<unsigned char> (utf8[i])); ++i)
        ++digits;
    if (i < utf8.size() && utf8[i] == '.')
        for (++i; i < utf8.size() && std::isdigit (static_cast<unsigned char> (utf8[i])); ++i)
            ++digits;
    // Digits on both sides of the point are counted together, so ".25" and "12." pass but "." does
    // not; "1e3" stops at the e.
    if (digits == 0 || i != utf8.size())
        return std::nullopt;
    // A long enough run of digits still overflows to infinity.
    const double value = std::strtod (utf8.c_str(), nullptr);
    if (! std::isfinite (value))
        return std::nullopt;
    return value;
}

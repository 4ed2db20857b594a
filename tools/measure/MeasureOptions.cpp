/*
 * Turns the command line into a MeasurePlan and a few output choices, in one pass over the
 * arguments and a closing check. Values are range-checked as they are read and go into the plan in
 * place of the defaults; the first bad one ends the parse with its message in `error`. Rules that
 * involve two options, such as the frequencies against the sample rate, wait until the loop is
 * over, so --sample-rate may follow --frequencies.
 */
#include "MeasureOptions.h"

#include "OptionValues.h"

#include <algorithm>

namespace
{
// Counted before duplicates are dropped, so nine equal values are refused too.
constexpr int longestList = 8;

// A comma-separated list of numbers, each from lo to hi; a repeated one counts once.
juce::String readNumberList (const juce::String& flag, const juce::String& text, double lo, double hi, const char* unit,
                             std::vector<double>& into)
{
    const auto items = juce::StringArray::fromTokens (text, ",", "");
    if (items.size() > longestList)
        return flag + " takes at most " + juce::String (longestList) + " values, got " + juce::String (items.size());
    // The list replaces what `into` held, be it the defaults or the values of an earlier use of
    // the same option; nothing is appended to them.
    into.clear();
    for (const auto& item : items)
    {
        double value = 0.0;
        if (auto error = readRangedNumber (flag, item, lo, hi, unit, value); error.isNotEmpty())
            return error;
        // Compares the parsed numbers, not their text, so "50,50.0" gives one value. The order of
        // first appearance is kept, and it matters: the first Hysteresis setting and the first
        // level have a special role in the plots and reports.
        if (std::find (into.begin(), into.end(), value) == into.end())
            into.push_back (value);
    }
    return {};
}
} // namespace

juce::String measureUsage()
{
    return "Usage: emberline-measure [options] -o FOLDER\n"
           "\n"
           "Measures CorvaneModel Emberline with stepped sines through the real processor\n"
           "and writes a CSV file and a PNG plot for each measurement into FOLDER:\n"
           "frequency response, THD and harmonics against level, aliasing, latency.\n"
           "\n"
           "Options:\n"
           "  -o, --output FOLDER    where the files go (made if missing; its parent must exist)\n"
           "  --character LIST       characters to measure, e.g. 1,3 (1 Jensen, 2 Neve, 3 FINEMET; default all)\n"
           "  --oversampling 4x|off  Oversampling (default 4x); aliasing is always measured with both\n"
           "  --hysteresis LIST      Hysteresis settings for THD, 0 to 100 % (default 0,50,100);\n"
           "                         the other measurements use the first\n"
           "  --sample-rate HZ       44100 to 192000 (default 48000)\n"
           "  --level LIST           levels of the frequency response, -60 to 12 dBFS (default -40,-12,0);\n"
           "                         the first is also the level of the 1 kHz gain\n"
           "  --frequencies LIST     frequencies of THD against level, 10 Hz to 0.45 x the rate\n"
           "                         (default 20,50,100,1000)\n"
           "  --json                 print a summary as JSON instead of text\n"
           "  -f, --force            replace existing files even when they are write-protected\n"
           "  -h, --help             this help\n";
}

// Help and an error can both be set: "--help --bogus" returns with showHelp already true, while
// "--bogus --help" stops before it sees the request for help. The caller decides which of the two
// comes first.
ParsedMeasureOptions parseMeasureOptions (const std::vector<juce::String>& args)
{
    ParsedMeasureOptions parsed;
    auto& o = parsed.options;
    auto& plan = o.plan;
    std::vector<double> frequencies;

    for (size_t i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        juce::String v;
        // Leaves takeValue's message in parsed.error and is true when there is none, so a branch
        // can return `parsed` at once with the error in place.
        auto value = [&] { return (parsed.error = takeValue (args, i, v)).isEmpty(); };

        if (arg == "-h" || arg == "--help")
            o.showHelp = true;
        else if (arg == "--json")
            o.json = true;
        else if (arg == "-f" || arg == "--force")
            o.replaceWriteProtected = true;
        else if (arg == "-o" || arg == "--output")
        {
            if (! value())
                return parsed;
            o.folderPath = v;
        }
        else if (arg == "--character")
        {
            if (! value())
                return parsed;
            // Drops the default characters, so that the list given is the whole choice.
            plan.characters.clear();
            for (const auto& item : juce::StringArray::fromTokens (v, ",", ""))
            {
                int index = -1;
                if (parsed.error = pickChoice (arg, item, { "1", "2", "3", "all" }, true, index); parsed.error.isNotEmpty())
                    return parsed;
                // The choices "1" to "3" have the indices 0 to 2, which are the character numbers
                // used in the plan; index 3 is "all". For example "3,1" gives { 2, 0 }, and
                // "2,all" ends as { 0, 1, 2 }.
                if (index == 3)
                    plan.characters = { 0, 1, 2 };
                else if (std::find (plan.characters.begin(), plan.characters.end(), index) == plan.characters.end())
                    plan.characters.push_back (index);
            }
        }
        else if (arg == "--oversampling")
        {
            int index = -1;
            // The || matters: with no value to read, pickChoice is not called and the message from
            // value() stays.
            if (! value() || (parsed.error = pickChoice (arg, v, { "4x", "off" }, true, index)).isNotEmpty())
                return parsed;
            plan.oversampled = index == 0;
        }
        else if (arg == "--sample-rate")
        {
            if (! value() || (parsed.error = readRangedNumber (arg, v, 44100.0, 192000.0, "Hz", plan.sampleRate)).isNotEmpty())
                return parsed;
        }
        else if (arg == "--hysteresis" || arg == "--level" || arg == "--frequencies")
        {
            if (! value())
                return parsed;
            // The frequencies go into a local list with a provisional upper limit of 0.45 x 192000
            // = 86400 Hz, the most that the highest accepted rate allows, because the real rate
            // may still follow.
            parsed.error = arg == "--hysteresis" ? readNumberList (arg, v, 0.0, 100.0, "%", plan.hysteresisPercents)
                : arg == "--level"               ? readNumberList (arg, v, -60.0, 12.0, "dBFS", plan.responseLevels)
                                                 : readNumberList (arg, v, 10.0, 0.45 * 192000.0, "Hz", frequencies);
            if (parsed.error.isNotEmpty())
                return parsed;
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
        {
            // A lone "-" is not taken for an option; it falls through to the message about
            // unexpected arguments.
            parsed.error = "unknown option " + arg + " (see --help)";
            return parsed;
        }
        else
        {
            parsed.error = "unexpected argument \"" + arg + "\": the output folder goes after -o (see --help)";
            return parsed;
        }
    }

    // Help needs no output folder, so it leaves before the checks below could set an error.
    if (o.showHelp)
        return parsed;
    // Without --frequencies the plan keeps its defaults, and these pass through the same check
    // against the rate.
    if (! frequencies.empty())
        plan.thdFrequencies = frequencies;
    // Only now is the rate known that bounds the frequencies.
    for (const double f : plan.thdFrequencies)
        if (f > 0.45 * plan.sampleRate)
        {
            // At 48000 Hz the bound is 21600 Hz, so 22000 is refused here although readNumberList
            // let it through; at 96000 Hz, with a bound of 43200 Hz, it is accepted.
            parsed.error = "--frequencies expects frequencies up to 0.45 x the sample rate (" + juce::String (0.45 * plan.sampleRate)
                + " Hz), got " + juce::String (f);
            return parsed;
        }
    if (o.folderPath.isEmpty())
        parsed.error = "no output folder given: add -o FOLDER";
    return parsed;
}

/*
 * Turns the command-line arguments into a RenderOptions, or into an error text for the user. The
 * parameter options are not spelled out in the parser: they are looked up in corvane::parameters,
 * whose kind, limits and choices decide how the value is read. Arguments are taken from left to
 * right and the first bad one ends the parse. Rules that involve several options are checked once
 * all arguments have been read.
 */
#include "RenderOptions.h"

#include "NumberText.h"
#include "OptionValues.h"

#include "plugin/ParamIDs.h"

#include <cmath>
#include <optional>

namespace
{
// Returns the error text, empty on success. The optional is filled only on success, so the caller
// can tell a failure from a value of 0.
juce::String rangedFloat (const juce::String& flag, const juce::String& text, double lo, double hi, const char* unit,
                          std::optional<float>& into)
{
    double value = 0.0;
    auto error = readRangedNumber (flag, text, lo, hi, unit, value);
    if (error.isEmpty())
        into = static_cast<float> (value);
    return error;
}
// The parameter an option sets (--input-gain, --character, ...), or null.
const corvane::Parameter* parameterOption (const juce::String& arg)
{
    if (! arg.startsWith ("--"))
        return nullptr;
    // The table holds option names without dashes, so the two leading ones are cut off before
    // comparing.
    for (const auto& p : corvane::parameters)
        if (arg.substring (2) == corvane::toJuceString (p.option))
            return &p;
    return nullptr;
}

// How a choice is typed: by its name in any case ("4x", "off"), or by its
// position from 1 where the names are more than a word ("Mode 1" is 1).
juce::StringArray typedChoices (const corvane::Parameter& p)
{
    // Whichever form is used, the list keeps the order of p.choices, so an index into it is also
    // the parameter's choice index.
    juce::StringArray names;
    bool byPosition = false;
    for (const auto choice : p.choices)
    {
        names.add (corvane::toJuceString (choice).toLowerCase());
        byPosition = byPosition || choice.find (' ') != std::string_view::npos;
    }
    // One name with a space switches the whole list to numbers: "Mode 1" and "Mode 2" are then
    // typed as 1 and 2, with no mix of names and positions.
    if (byPosition)
        for (int i = 0; i < names.size(); ++i)
            names.set (i, juce::String (i + 1));
    return names;
}
} // namespace

juce::String renderUsage()
{
    return "Usage: emberline-render [options] INPUT -o OUTPUT.wav\n"
           "       emberline-render --demo -o OUTPUT.wav\n"
           "\n"
           "Runs audio through CorvaneModel Emberline exactly as a host would.\n"
           "Reads WAV, AIFF or FLAC (mono or stereo); writes WAV at the input's sample rate.\n"
           "\n"
           "Parameters (unset ones keep their defaults, or the values of --state-in):\n"
           "  --input-gain DB        Input Gain, -40 to 20 dB\n"
           "  --output-gain DB       Output Gain, -40 to 20 dB\n"
           "  --hysteresis PERCENT   Hysteresis, 0 to 100 %\n"
           "  --character 1|2|3      Character: 1 Jensen, 2 Neve, 3 FINEMET\n"
           "  --oversampling 4x|off  Oversampling (default 4x)\n"
           "  --bypass on|off        Bypass\n"
           "\n"
           "Rendering:\n"
           "  -o, --output FILE      the processed WAV file (required)\n"
           "  --format 24|float      24-bit integer (default) or 32-bit float samples\n"
           "  --block-size N         host block size, 1 to 8192 (default 512)\n"
           "  --no-latency-compensation\n"
           "                         keep the plug-in's latency in the output instead of removing it\n"
           "  --state-in FILE        load a saved plug-in state before applying the parameters above\n"
           "  --state-out FILE       save the plug-in state after rendering\n"
           "  --loop-png FILE        draw the core's B-H loop during the render as a PNG\n"
           "  --demo                 render a built-in 10 s programme instead of an input file\n"
           "  --dry-output FILE      with --demo: where the dry programme goes (default: beside OUTPUT)\n"
           "  -f, --force            replace existing output files even when they are write-protected\n"
           "  -h, --help             this help\n";
}

// On an error the options read so far are returned along with it. So "-h --bogus" has both
// showHelp and an error set, while "--bogus -h" stops before help is seen.
ParsedOptions parseRenderOptions (const std::vector<juce::String>& args)
{
    ParsedOptions parsed;
    auto& o = parsed.options;

    for (size_t i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Leaves takeValue's message in parsed.error and is true when that is empty, so a caller
        // can return parsed as it is on failure.
        auto value = [&] (juce::String& into) { return (parsed.error = takeValue (args, i, into)).isEmpty(); };
        juce::String v;
        int index = -1;
        // On success the position of the match is in index; it is meaningful only then.
        auto choose = [&] (const juce::String& text, const juce::StringArray& choices, bool ignoreCase) {
            parsed.error = pickChoice (arg, text, choices, ignoreCase, index);
            return parsed.error.isEmpty();
        };

        if (arg == "-h" || arg == "--help")
            o.showHelp = true;
        else if (arg == "--demo")
            o.demo = true;
        else if (arg == "--no-latency-compensation")
            o.compensateLatency = false;
        else if (arg == "-f" || arg == "--force")
            o.replaceWriteProtected = true;
        else if (arg == "-o" || arg == "--output")
        {
            if (! value (o.outputPath))
                return parsed;
        }
        else if (arg == "--dry-output" || arg == "--loop-png" || arg == "--state-in" || arg == "--state-out")
        {
            // These four options differ only in the string they fill, so the target is picked
            // first and the value is read in one place.
            auto& target = arg == "--dry-output" ? o.dryOutputPath
                         : arg == "--loop-png"   ? o.loopPngPath
                         : arg == "--state-in"   ? o.stateInPath
                                                 : o.stateOutPath;
            if (! value (target))
                return parsed;
        }
        else if (const auto* p = parameterOption (arg))
        {
            if (! value (v))
                return parsed;
            // Stays empty unless the value was read, whatever the parameter's kind; the check
            // after the switch relies on that.
            std::optional<float> number;
            switch (p->kind)
            {
                case corvane::ParameterKind::number:
                    parsed.error = rangedFloat (arg, v, p->minimum, p->maximum, corvane::toJuceString (p->unit).toRawUTF8(), number);
                    break;
                case corvane::ParameterKind::choice:
                    // Typing 1 for a choice given by position yields index 0, and 0 is what is
                    // stored.
                    if (choose (v, typedChoices (*p), true))
                        number = static_cast<float> (index); // the parameter's own choice order
                    break;
                case corvane::ParameterKind::toggle:
                    // The order of this list matters: index 0 is "on" and becomes 1.0, index 1 is
                    // "off" and becomes 0.0.
                    if (choose (v, { "on", "off" }, true))
                        number = index == 0 ? 1.0f : 0.0f;
                    break;
            }
            // No number means that the message is already in parsed.error.
            if (! number)
                return parsed;
            // Repeats are appended, not merged. They are later applied in this order, which is how
            // the last one wins.
            o.parameters.push_back ({ p->id, *number });
        }
        else if (arg == "--format")
        {
            // Upper and lower case are told apart here, unlike in the parameter choices.
            if (! value (v) || ! choose (v, { "24", "float" }, false))
                return parsed;
            // Index 1 is "float" in the list above.
            o.floatOutput = index == 1;
        }
        else if (arg == "--block-size")
        {
            if (! value (v))
                return parsed;
            const auto n = parseNumber (v);
            // The missing value is tested first, so *n is never read from an empty optional. The
            // floor test refuses 512.5 but lets 512.0 through, and the range test keeps the cast
            // to int below within bounds.
            if (! n || *n != std::floor (*n) || *n < 1 || *n > 8192)
            {
                parsed.error = "--block-size expects a whole number from 1 to 8192, got \"" + v + "\"";
                return parsed;
            }
            o.blockSize = static_cast<int> (*n);
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
        {
            // A lone "-" does not come here: it is taken as an input path like any other plain
            // argument.
            parsed.error = "unknown option " + arg + " (see --help)";
            return parsed;
        }
        else if (o.inputPath.isEmpty())
            o.inputPath = arg;
        else
        {
            parsed.error = "only one input file is accepted, got \"" + o.inputPath + "\" and \"" + arg + "\"";
            return parsed;
        }
    }

    // Help needs no files, so the checks below must not turn a plain --help into an error.
    if (o.showHelp)
        return parsed;
    // At most one message is given, and a wrong input is reported before a missing output.
    if (o.demo && o.inputPath.isNotEmpty())
        parsed.error = "--demo renders the built-in programme: give no input file with it";
    else if (! o.demo && o.inputPath.isEmpty())
        parsed.error = "no input file given (or use --demo); see --help";
    else if (o.outputPath.isEmpty())
        parsed.error = "no output file given: add -o OUTPUT.wav";
    return parsed;
}

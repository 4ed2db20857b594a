/*
 * Turns the command-line arguments into an options struct and builds the help text. The parser
 * goes through the arguments once, and the first unusable one sets the error and ends it, leaving
 * the options half filled. Repeating an option replaces its earlier value, except for --param,
 * which collects a list. Whether an output was given is settled after the loop.
 */
#include "SnapshotOptions.h"

#include "NumberText.h"
#include "OptionValues.h"

#include <cmath>

juce::String snapshotUsage()
{
    // The skin names are padded to 16 characters, which with the nine before them start the
    // description after 25 characters, as on the other lines. The two spaces added first keep a
    // gap when the names are longer.
    return "Usage: emberline-snapshot -o FILE.png [options]\n"
           "\n"
           "Draws the CorvaneModel Emberline editor of a fresh processor into a PNG,\n"
           "without a display.\n"
           "\n"
           "  -o, --output FILE      the PNG to write (required)\n"
           "  --skin "
        + (joinedSkinNames ("|", "|").toLowerCase() + "  ").paddedRight (' ', 16)
        + "the skin to show (default: the preferences' choice,\n"
          "                         "
        + skinFor (defaultSkin).name
        + " for a fresh preferences file)\n"
          "  --size N               editor width in pixels, 450 to 1200 (default 600)\n"
          "  --scale 1|2            display scale; the picture is N * scale pixels square\n"
          "  --param ID=VALUE       set a parameter in its own units, e.g. inputGain=6,\n"
          "                         preset=1, bypass=1 (repeatable)\n"
          "  --audio demo|FILE      first run the built-in demo programme or a WAV, AIFF or\n"
          "                         FLAC file through the processor, so the scope shows the\n"
          "                         loop just after the audio's loudest moment\n"
          "  --prefs FILE           read the skin choice from this preferences file (and with\n"
          "                         --skin, store it there) instead of a temporary one; only\n"
          "                         a preferences file or a new path is accepted\n"
          "  --feedback-card        show the one-week feedback card over the editor (its\n"
          "                         first use lies eight days back in a temporary feedback\n"
          "                         folder)\n"
          "  -h, --help             this help\n";
}

ParsedSnapshotOptions parseSnapshotOptions (const std::vector<juce::String>& args)
{
    ParsedSnapshotOptions parsed;
    auto& o = parsed.options;
    bool outputGiven = false;

    for (size_t i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        juce::String v;
        // Stores takeValue's message, empty on success, so a false result means the error is
        // already set and the caller can simply return.
        auto value = [&] { return (parsed.error = takeValue (args, i, v)).isEmpty(); };
        auto wholeNumber = [&] (int lo, int hi, const juce::String& allowed, int& into) -> bool {
            const auto n = parseNumber (v);
            // The range is checked on the double, before the cast to int. 600.5 fails because its
            // floor is 600, and a NaN fails because it equals nothing, not even its own floor.
            if (! n || *n != std::floor (*n) || *n < lo || *n > hi)
            {
                parsed.error = arg + " expects " + allowed + ", got \"" + v + "\"";
                return false;
            }
            into = static_cast<int> (*n);
            return true;
        };

        // Parsing goes on after a help flag, so a later bad argument can set the error beside
        // showHelp; a bad argument before the flag returns first and leaves showHelp false.
        if (arg == "-h" || arg == "--help")
            o.showHelp = true;
        else if (arg == "--feedback-card")
            o.feedbackCard = true;
        else if (arg == "-o" || arg == "--output")
        {
            if (! value())
                return parsed;
            o.outputPath = v;
            outputGiven = true;
        }
        else if (arg == "--skin")
        {
            if (! value())
                return parsed;
            o.skin = skinNamed (v);
            if (! o.skin)
            {
                parsed.error = "--skin expects " + joinedSkinNames (", ", " or ").toLowerCase() + ", got \"" + v + "\"";
                return parsed;
            }
        }
        else if (arg == "--size")
        {
            // The value is read as a number only once it has been taken; whichever half fails has
            // set its own message.
            if (! value() || ! wholeNumber (450, 1200, "a whole number of pixels from 450 to 1200", o.size))
                return parsed;
        }
        else if (arg == "--scale")
        {
            if (! value())
                return parsed;
            // Compared as text, so " 2 " passes after trimming while "2.0" is refused.
            if (v.trim() != "1" && v.trim() != "2")
            {
                parsed.error = "--scale expects 1 or 2, got \"" + v + "\"";
                return parsed;
            }
            o.scale = v.trim().getIntValue();
        }
        else if (arg == "--param")
        {
            if (! value())
                return parsed;
            // "inputGain=6" splits at the first '=' into the ID "inputGain" and the number 6.
            // Without an '=' JUCE returns the whole text as the ID, hence the separate test for
            // the sign below.
            const auto id = v.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto number = parseNumber (v.fromFirstOccurrenceOf ("=", false, false));
            if (! v.contains ("=") || id.isEmpty() || ! number)
            {
                parsed.error = "--param expects ID=VALUE with a number, e.g. inputGain=6, got \"" + v + "\"";
                return parsed;
            }
            // An ID given twice is kept twice; the tool sets them in this order, so the last one
            // wins.
            o.parameters.emplace_back (id, *number);
        }
        else if (arg == "--audio" || arg == "--prefs")
        {
            if (! value())
                return parsed;
            // An empty string in these options stands for "not given", so accepting one here would
            // silently ignore what the user typed.
            if (v.isEmpty())
            {
                parsed.error = arg + " needs a non-empty value (see --help)";
                return parsed;
            }
            (arg == "--audio" ? o.audio : o.preferencesPath) = v;
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
        {
            // A lone "-" does not come here: the length test sends it on to the unexpected
            // arguments.
            parsed.error = "unknown option " + arg + " (see --help)";
            return parsed;
        }
        else
        {
            parsed.error = "unexpected argument \"" + arg + "\": the picture goes to -o FILE.png (see --help)";
            return parsed;
        }
    }

    // Reached only when no argument was refused, so this cannot overwrite an earlier message. An
    // output given as an empty string counts as missing.
    if (! o.showHelp && (! outputGiven || o.outputPath.isEmpty()))
        parsed.error = "no output file given: add -o FILE.png";
    return parsed;
}

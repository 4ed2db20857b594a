/*
 * Answers a help or version request, or refuses the arguments, by writing to the streams it is
 * given and returning an exit status. An empty result tells the caller to go on and start the
 * application. A help option is looked for first, then a lone --version, and whatever is left is
 * an error.
 */
#include "standalone/CommandLine.h"

#include <ostream>

namespace emberline
{
namespace
{
// Kept beside the manual page (emberline.1), which a package test holds to the
// same options.
constexpr std::string_view usage = R"(Usage: emberline [--help | --version]
Runs the CorvaneModel Emberline transformer plug-in as an application: audio
comes in from an audio interface, goes through the plug-in and out again.

  -h, --help  print this help and exit
  --version   print the version and exit

Audio goes through ALSA, or through JACK when a JACK server (or PipeWire's
JACK interface) is running: choose in Options > Audio/MIDI Settings. The
chosen device and the plug-in's last state are kept in
$XDG_CONFIG_HOME/CorvaneModel Emberline.settings (~/.config when unset).
See man emberline.
)";
} // namespace

std::optional<int> answerCommandLine (int argc, const char* const* argv, std::string_view version, std::ostream& out,
                                      std::ostream& err)
{
    if (argc <= 1)
        return std::nullopt;

    const std::string_view first (argv[1]);
    // Help wins at any position, even beside an argument that would be refused: "foo --help"
    // prints the usage and returns 0.
    for (int i = 1; i < argc; ++i)
    {
        if (const std::string_view arg (argv[i]); arg == "-h" || arg == "--help")
        {
            out << usage;
            return 0;
        }
    }
    if (argc == 2 && first == "--version")
    {
        out << "CorvaneModel Emberline " << version << '\n';
        return 0;
    }

    // In "--version foo" the message names foo, as --version is a known option; in "foo --version"
    // it names foo too, as the first argument.
    const std::string_view refused (argc > 2 && first == "--version" ? argv[2] : argv[1]);
    err << "emberline: " << (refused.rfind ('-', 0) == 0 ? "unknown option '" : "unexpected argument '") << refused
        << "' (see emberline --help)\n";
    return 2;
}
} // namespace emberline

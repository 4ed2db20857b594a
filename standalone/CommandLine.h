#pragma once

#include <iosfwd>
#include <optional>
#include <string_view>

// What the `emberline` command does with its arguments before the application
// starts: --help and --version print and end the program, with no window, no
// audio device and no settings file touched; any other argument is refused,
// since the app takes none.
namespace emberline
{
// The exit status when the program ends here, or nothing when the application
// is to run. argc and argv as main receives them; version is what --version
// prints.
std::optional<int> answerCommandLine (int argc, const char* const* argv, std::string_view version, std::ostream& out,
                                      std::ostream& err);
} // namespace emberline

// Splitting a "command" text of a compilation database into words.
#ifndef ZQ_API_COMPILATIONDBSHELLSPLIT_H
#define ZQ_API_COMPILATIONDBSHELLSPLIT_H

#include <string>
#include <string_view>
#include <vector>

namespace zq {

/// Splits a command line with the quoting rules of a POSIX shell: blanks
/// separate words; single quotes keep everything literally; double quotes
/// keep everything but a backslash before '"', '\\', '$', '`' or a newline;
/// outside quotes a backslash keeps the next character. Nothing is expanded.
std::vector<std::string> splitShellCommand(std::string_view Command);

} // namespace zq

#endif

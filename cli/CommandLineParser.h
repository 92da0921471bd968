// From the process arguments to the parsed command line of the run.
#ifndef TALVO_CLI_COMMANDLINEPARSER_H
#define TALVO_CLI_COMMANDLINEPARSER_H

#include "cli/ParsedArguments.h"

#include "llvm/Support/raw_ostream.h"

#include <memory>
#include <variant>

namespace talvo {

/// Makes Err show colours as the words of the command line and NO_COLOR ask,
/// before they are parsed, so that start-up and usage errors follow them.
void applyRequestedColorMode(int Argc, const char *const *Argv,
                             llvm::raw_ostream &Err);

/// Either the parsed arguments or the exit status of a run that ends while
/// parsing (an error, or an informational option such as --help). Messages
/// go to Err and start with argv[0].
/// The first steps of parseCommandLine: the words expanded, merged with the
/// configuration file's and parsed, the derived settings checked and the
/// informational options run. Reads no file but the configuration file and
/// response files, and writes none.
std::variant<std::unique_ptr<ParsedArgumentsData>, int>
readCommandLine(int Argc, const char *const *Argv, llvm::raw_ostream &Out,
                llvm::raw_ostream &Err);

std::variant<ParsedArguments, int> parseCommandLine(int Argc,
                                                    const char *const *Argv,
                                                    llvm::raw_ostream &Out,
                                                    llvm::raw_ostream &Err);

} // namespace talvo

#endif

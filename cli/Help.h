// The help text of --help and --help-hidden.
#ifndef TALVO_CLI_HELP_H
#define TALVO_CLI_HELP_H

#include "cli/Subcommand.h"

#include "llvm/Option/Option.h"
#include "llvm/Support/raw_ostream.h"

#include <optional>

namespace talvo {

/// The whole help: header, usage, arguments, commands or command options,
/// and common options. Headings and option names are bold when OS writes
/// colours.
void printHelp(llvm::StringRef ProgramName, std::optional<Subcommand> Command,
               bool ShowHidden, llvm::raw_ostream &OS);

/// The "Usage:" block.
void printUsage(llvm::StringRef ProgramName, std::optional<Subcommand> Command,
                llvm::raw_ostream &OS);

/// One option entry: its aliases, name, meta variable and wrapped help.
/// An invalid option writes nothing.
void printOptionHelp(llvm::raw_ostream &OS, const llvm::opt::Option &O,
                     bool ShowHidden);

} // namespace talvo

#endif

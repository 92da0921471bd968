// Steps of parsing and start-up that other parts of talvo provide. The
// command-line driver and createTool call them in their places; until a
// part is built, its definition in StepsNotYetBuilt.cpp stands in (and says
// so), and the part replaces it there when it lands.
#ifndef TALVO_CLI_STEPSNOTYETBUILT_H
#define TALVO_CLI_STEPSNOTYETBUILT_H

#include "cli/ParsedArguments.h"
#include "support/ColoredStream.h"

#include "zq/Common.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Support/raw_ostream.h"

#include <optional>
#include <string>

namespace talvo {

// --- Command-line parsing (the steps of parseCommandLine).

/// Checks the deprecated rewrite variants; false after printing an error.
bool warnDeprecatedVariants(ParsedArgumentsData &Data, llvm::raw_ostream &Err);
/// --autocomplete=: prints the completion candidates of Value.
int runAutocomplete(llvm::StringRef Value,
                    llvm::ArrayRef<OptionID> InformationalOptions,
                    llvm::raw_ostream &OS);
/// --list-available-checkers: the checks listing with its legend.
int listAvailableChecks(uint32_t Flags, ColorMode Colors,
                        llvm::ArrayRef<CheckTag> CategoryTags,
                        llvm::raw_ostream &OS);
/// diagnose --dump-db and --prune-db.
int dumpDatabase(ParsedArgumentsData &Data, llvm::raw_ostream &Err);
int pruneDatabase(uint32_t Keep, ParsedArgumentsData &Data,
                  llvm::raw_ostream &Err);

} // namespace talvo

#endif

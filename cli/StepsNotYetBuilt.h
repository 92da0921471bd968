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

} // namespace talvo

#endif

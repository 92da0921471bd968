// The texts of --version and --dumpversion, and the compact form of the
// parsed options that the metrics record.
#ifndef TALVO_CLI_VERSION_H
#define TALVO_CLI_VERSION_H

#include "llvm/Support/raw_ostream.h"

#include <string>

namespace talvo {

class ParsedArguments;

/// The --version text: version, revision, parsing components, supported
/// libraries, the libraries bundled by the analysis library and the
/// supported compilers.
void printVersion(llvm::raw_ostream &OS);

/// The --dumpversion text: "<version>-g<revision>", no line end.
void printDumpVersion(llvm::raw_ostream &OS);

/// Every parsed option but the inputs rendered to its words, joined by ",".
std::string joinArguments(const ParsedArguments &Arguments);

} // namespace talvo

#endif

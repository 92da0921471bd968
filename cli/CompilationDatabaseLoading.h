// Loading the compilation database named on the command line, or finding
// one automatically.
#ifndef TALVO_CLI_COMPILATIONDATABASELOADING_H
#define TALVO_CLI_COMPILATIONDATABASELOADING_H

#include "cli/ParsedArguments.h"

#include "llvm/ADT/StringRef.h"
#include "llvm/Support/raw_ostream.h"

#include <optional>
#include <string>

namespace talvo {

/// Loads --compile-commands, or auto-detects a database when none is named
/// or the named one is empty. With Verbose the steps are reported on
/// InfoStream. False when validation must stop.
bool openCompilationDatabase(llvm::raw_ostream &InfoStream,
                             llvm::raw_ostream &ErrorStream,
                             ParsedArgumentsData &Data, bool Verbose);

/// Asks the analysis library for a database found from Directory. On
/// failure Error (when given) receives the library's reason, or is emptied.
/// AnalysisDb, the analysis database of the run, holds the module scans of
/// the sources that have not changed since it stored them.
std::optional<CompilationDatabaseHandle>
autoDetectCompilationDatabase(llvm::StringRef Directory, std::string *Error,
                              const std::optional<std::string> &AnalysisDb = std::nullopt);

} // namespace talvo

#endif

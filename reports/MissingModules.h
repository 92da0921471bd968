// The modules that the analysis could not resolve, and the hint to analyze
// incrementally when other invocations were analyzed as dependencies.
#ifndef TALVO_REPORTS_MISSINGMODULES_H
#define TALVO_REPORTS_MISSINGMODULES_H

#include "results/TalvoExecutionStats.h"

#include "llvm/Support/raw_ostream.h"

#include <string>

namespace talvo {

class Tool;

/// "LIST OF MISSING MODULES" and the modules grouped by cause.
void printMissingModules(llvm::raw_ostream &OS, const ModuleProblems &Modules);

/// Suggests --db and one target file when invocations were analyzed as
/// dependencies, no database was given and a compilation database with
/// entries is loaded; prints nothing otherwise.
void printIncrementalAnalysisHint(llvm::raw_ostream &OS,
                                  const TalvoExecutionStats &Stats,
                                  Tool &TheTool, bool &HeaderPrinted);

/// The file the hint names: the first input filter's file, else the first
/// compilation-database entry relative to the working directory.
std::string getIncrementalAnalysisTarget(Tool &TheTool);

} // namespace talvo

#endif

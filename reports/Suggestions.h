// The suggestions shared by the text reports: the SUGGESTIONS heading, how to
// expand code coverage, and what to do about files that failed.
#ifndef TALVO_REPORTS_SUGGESTIONS_H
#define TALVO_REPORTS_SUGGESTIONS_H

#include "cli/OptionTable.h"
#include "results/TalvoExecutionStats.h"

#include "llvm/Support/raw_ostream.h"

#include <optional>
#include <string>

namespace talvo {

class Tool;

struct MissingExternalExample {
  std::string invocationFile;
  std::string moduleName;
};

struct FailedToCompileExample {
  std::string providerFile;
  std::string moduleName;
};

struct UnreachableInternalExample {
  std::string invocationFile;
  std::string moduleName;
  std::string provider;
  std::string compilerInvocation;
};

/// The first example of each kind of dependency failure of a run.
struct DependencyFailureExamples {
  std::optional<MissingExternalExample> missingExternal;
  std::optional<FailedToCompileExample> failedToCompile;
  std::optional<UnreachableInternalExample> unreachableInternal;
};

/// The examples that the run's statistics recorded.
DependencyFailureExamples
collectDependencyFailureExamples(const TalvoExecutionStats &Stats);

/// "SUGGESTIONS" and an empty line, unless HeaderPrinted; sets it.
void printSuggestionsHeader(llvm::raw_ostream &OS, bool &HeaderPrinted);
/// One example of each kind of dependency failure, with what to do.
void printCoverageSuggestions(llvm::raw_ostream &OS,
                              const DependencyFailureExamples &Examples,
                              const Tool &TheTool);
/// When invocations missed modules, the missing modules and the coverage
/// suggestions; nothing otherwise.
void printMissingDependencies(llvm::raw_ostream &OS,
                              const TalvoExecutionStats &Stats,
                              const Tool &TheTool);
/// "  <n> files could not be analyzed, " and the compiler-flags hint. When
/// missing modules are the cause for every one of them (MissingModules of
/// the Count files), no compiler flag is suggested: the errors and the
/// missing modules above name the cause.
void printUnanalyzedFiles(llvm::raw_ostream &OS, uint64_t Count,
                          const Tool &TheTool, uint64_t MissingModules);
/// How to find out why files failed: watch the errors for missing flags,
/// or run again with error reporting on.
void printCompilerFlagsHint(llvm::raw_ostream &OS, const Tool &TheTool,
                            bool ShowFailures);

/// The options a "Use '<subcommand>'" hint repeats: the general and the
/// filtering groups and the inputs (an option predicate of printCommandLine).
bool isGeneralOrFilteringOption(void *Context, OptionID ID);

/// Writes Text in bold Color when OS writes colours.
void printBold(llvm::raw_ostream &OS, llvm::raw_ostream::Colors Color,
               llvm::StringRef Text);
/// Writes Text in bold blue when OS writes colours.
void printHeading(llvm::raw_ostream &OS, llvm::StringRef Text);

} // namespace talvo

#endif

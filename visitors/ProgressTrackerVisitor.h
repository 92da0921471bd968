// Follows the progress of a visit without printing: each invocation's
// files, the outcome of its module, the files whose module is done and the
// time spent analysing files and generating Fortran module files.
#ifndef TALVO_VISITORS_PROGRESSTRACKERVISITOR_H
#define TALVO_VISITORS_PROGRESSTRACKERVISITOR_H

#include "support/Duration.h"
#include "visitors/FileTrackVisitor.h"

#include "llvm/ADT/Hashing.h"
#include "llvm/ADT/SetVector.h"
#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/SmallVector.h"

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace talvo {

enum class ModuleState : int32_t {
  Idle = 0,
  Started = 1,
  Finished = 2,
  PartialAnalysis = 3,
  MissingExternalModules = 4,
  InternalModules = 5,
  InternalDatabaseError = 6,
  CompilationFailures = 7
};

/// The library's cache status of a module.
enum class ModuleCacheStatus : int32_t {
  Done = 0,
  Cached = 1,
  New = 2,
  CompilerFlagsChanged = 3,
  InputFileChanged = 4,
  IncludedFileChanged = 5,
  ModuleDependencyChanged = 6,
  InternalDatabaseError = 7
};

class ProgressTrackerVisitor : public FileTrackVisitor {
public:
  explicit ProgressTrackerVisitor(VisitorKind Kind);

  VisitResult enterInvocation(ZQOpaqueInvocation *&I) override;
  VisitResult visitInputFile(llvm::StringRef Path) override;
  VisitResult beginFileAnalysis() override;
  VisitResult exitInvocation() override;
  VisitResult exitModule(EngineHandle<ZQOpaqueModule> &M) override;
  VisitResult visitModuleResult(ModuleResult &R) override;
  VisitResult enterDependency(ZQOpaqueInvocation *&I) override;
  VisitResult exitDependency(EngineHandle<ZQOpaqueModule> &M) override;
  VisitResult visitDependencyResult(ModuleResult &R) override;

protected:
  /// Ends the current step and adds its length to Total.
  void endStep(std::chrono::nanoseconds &Total);
  /// The absolute inputs of the invocation, against its directory.
  void readInputFiles(ZQOpaqueInvocation *Invocation,
                      llvm::StringRef Directory);
  /// The display paths of the files being analysed or of the dependency
  /// being built, ", "-separated; put together when first asked for.
  const std::string &fileList();

  /// What only some trackers use, followed only when set by them: the files
  /// whose module is done, and the hash of each invocation.
  bool tracksDoneFiles = false;
  bool tracksInvocationHash = false;

  llvm::SmallString<128> workingDirectory;
  llvm::hash_code invocationHash = 0;
  ModuleState moduleState = ModuleState::Idle;
  std::optional<ModuleCacheStatus> cacheStatus;
  llvm::SmallSetVector<ZQCheckID, 8> errorCheckIds;
  std::vector<std::string> problemModules;
  std::vector<std::string> problemModuleProviders;
  std::vector<std::string> inputFiles;
  std::vector<std::string> visitedFiles;
  std::set<std::string> doneFiles;
  TimeSpan stepTime;
  std::chrono::nanoseconds fileAnalysisTime{0};
  std::chrono::nanoseconds moduleGenerationTime{0};

private:
  std::string fileListText;
  /// visitedFiles.size() at each start of a file analysis not yet put into
  /// fileListText: each adds that many first visited files to the list.
  llvm::SmallVector<size_t, 2> fileListParts;
  std::string fileListDirectory;
};

/// The display path of a file of an invocation: a relative path joined to
/// the invocation's directory when that is not the working directory.
std::string resolveDisplayPath(llvm::StringRef Path, llvm::StringRef Directory,
                               llvm::StringRef WorkingDirectory);

} // namespace talvo

#endif

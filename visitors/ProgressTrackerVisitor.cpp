/*
 * Turns visit events into state that subclasses read: a timer for the running step, a module
 * state, and lists of files. Entering an invocation resets the per-invocation state; the module
 * handlers then move moduleState on, and exitInvocation uses that state to decide whether the
 * inputs count as done. A dependency shares the same timer and file lists, so entering one
 * replaces what they held. Every handler returns Continue, whatever its base class answers.
 */
#include "visitors/ProgressTrackerVisitor.h"

#include "support/EngineStrings.h"
#include "support/InvocationIdentity.h"
#include "support/ModuleErrorInfo.h"
#include "support/PathCompare.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/FileSystem.h"

using namespace llvm;

namespace talvo {

namespace {

SmallString<128> currentWorkingDirectory() {
  SmallString<128> Directory;
  // current_path returns an error code, true on failure. The empty result makes resolveDisplayPath
  // show paths as they were given.
  if (sys::fs::current_path(Directory))
    Directory.clear();
  return Directory;
}

std::vector<std::string> readInputPaths(ZQOpaqueInvocation *Invocation) {
  std::vector<std::string> Paths;
  unsigned Count = libzq_Invocation_getNumberOfInputs(Invocation);
  // An input without a string becomes an empty path, so the result has one entry per input.
  for (unsigned I = 0; I < Count; ++I)
    Paths.push_back(takeEngineString(libzq_Invocation_getInput(Invocation, I))
                        .value_or(""));
  return Paths;
}

std::string joinDisplayPaths(ArrayRef<std::string> Paths, StringRef Directory,
                             StringRef WorkingDirectory) {
  std::string Text;
  raw_string_ostream OS(Text);
  // Prints nothing the first time and ", " after that: a.f90 and b.f90 give "a.f90, b.f90".
  ListSeparator Separator(", ");
  for (const std::string &Path : Paths)
    OS << Separator << resolveDisplayPath(Path, Directory, WorkingDirectory);
  return Text;
}

} // namespace

std::string resolveDisplayPath(StringRef Path, StringRef Directory,
                               StringRef WorkingDirectory) {
  if (Directory.empty() || WorkingDirectory.empty())
    return Path.str();
  return resolveAgainstDirectory(Path, Directory, WorkingDirectory);
}

ProgressTrackerVisitor::ProgressTrackerVisitor(VisitorKind Kind)
    : FileTrackVisitor(Kind) {
  workingDirectory = currentWorkingDirectory();
}

// Without a started step nothing is added, so a handler may call this when no step ran.
void ProgressTrackerVisitor::endStep(std::chrono::nanoseconds &Total) {
  if (!stepTime.Start)
    return;
  stepTime.stop();
  Total += stepTime.getDuration();
}

// Appends to inputFiles, so callers clear it first.
void ProgressTrackerVisitor::readInputFiles(ZQOpaqueInvocation *Invocation,
                                            StringRef Directory) {
  for (const std::string &Input : readInputPaths(Invocation))
    inputFiles.push_back(makeAbsolutePath(Input, Directory));
}

// Formats the pending parts and then drops them, so a second call returns the same text without
// adding them again. The reference is to a member that the next invocation or dependency
// overwrites.
const std::string &ProgressTrackerVisitor::fileList() {
  for (size_t Count : fileListParts)
    fileListText += joinDisplayPaths(ArrayRef(visitedFiles).take_front(Count),
                                     fileListDirectory, workingDirectory);
  fileListParts.clear();
  return fileListText;
}

VisitResult ProgressTrackerVisitor::enterInvocation(ZQOpaqueInvocation *&I) {
  // Runs first because invocationDirectory belongs to the base class and is dereferenced below
  // without a check.
  FileTrackVisitor::enterInvocation(I);
  stepTime.start();
  errorCheckIds.clear();
  moduleState = ModuleState::Started;
  cacheStatus = ModuleCacheStatus::Done;
  inputFiles.clear();
  visitedFiles.clear();
  if (tracksDoneFiles)
    readInputFiles(I, *invocationDirectory);
  fileListText.clear();
  // Cleared together with visitedFiles: a count left over would pick files of the new invocation.
  fileListParts.clear();
  fileListDirectory = *invocationDirectory;
  if (tracksInvocationHash)
    invocationHash = hashInvocation(I);
  return VisitResult::Continue;
}

VisitResult ProgressTrackerVisitor::visitInputFile(StringRef Path) {
  FileTrackVisitor::visitInputFile(Path);
  visitedFiles.push_back(Path.str());
  return VisitResult::Continue;
}

VisitResult ProgressTrackerVisitor::beginFileAnalysis() {
  // Stores only a count, which stays valid because visitedFiles just grows until the next reset.
  // After two visited files it stores 2, and fileList later takes the first two.
  fileListParts.push_back(visitedFiles.size());
  return VisitResult::Continue;
}

VisitResult ProgressTrackerVisitor::exitInvocation() {
  FileTrackVisitor::exitInvocation();
  endStep(fileAnalysisTime);
  // Must be tested before the state returns to Idle. Any other outcome, such as PartialAnalysis,
  // leaves the inputs out of doneFiles.
  if (moduleState == ModuleState::Finished)
    doneFiles.insert(inputFiles.begin(), inputFiles.end());
  moduleState = ModuleState::Idle;
  return VisitResult::Continue;
}

VisitResult
ProgressTrackerVisitor::exitModule(EngineHandle<ZQOpaqueModule> &M) {
  FileTrackVisitor::exitModule(M);
  moduleState = ModuleState::Finished;
  // The cast relies on ModuleCacheStatus having the library's numbers: 2 becomes New.
  cacheStatus =
      static_cast<ModuleCacheStatus>(libzq_Module_getCacheStatus(M.get()));
  return VisitResult::Continue;
}

VisitResult ProgressTrackerVisitor::visitModuleResult(ModuleResult &R) {
  ModuleErrorInfo Info = readModuleErrorInfo(R);
  // Replaces both lists together, so providers always belong to the modules beside them; absent
  // providers give an empty list. A result that names no modules leaves both lists as they were.
  auto CopyModules = [&] {
    if (!Info.problematicModules || Info.problematicModules->empty())
      return;
    problemModules = *Info.problematicModules;
    problemModuleProviders =
        Info.moduleProviders.value_or(std::vector<std::string>());
  };
  switch (Info.errorKind) {
  case ZQ_MODULE_ERROR_MISSING_EXTERNAL_MODULES:
    CopyModules();
    moduleState = ModuleState::MissingExternalModules;
    break;
  case ZQ_MODULE_ERROR_MISSING_INTERNAL_MODULES:
  case ZQ_MODULE_ERROR_UNREACHABLE_INTERNAL_MODULES:
    CopyModules();
    moduleState = ModuleState::InternalModules;
    break;
  case ZQ_MODULE_ERROR_CHECK_ERRORS: {
    moduleState = ModuleState::PartialAnalysis;
    errorCheckIds.clear();
    EngineHandle<ZQOpaqueCheckIDList> Ids(
        libzq_ModuleReport_getErrorCheckIDs(R.report.get()),
        libzq_CheckIDList_dispose);
    // A null list counts as empty, leaving errorCheckIds cleared.
    unsigned Size = Ids ? libzq_CheckIDList_size(Ids.get()) : 0;
    for (unsigned I = 0; I < Size; ++I)
      errorCheckIds.insert(libzq_CheckIDList_get(Ids.get(), I));
    break;
  }
  // Counts as finished, so exitInvocation adds the inputs to doneFiles.
  case ZQ_MODULE_ERROR_HANDLED:
    moduleState = ModuleState::Finished;
    break;
  case ZQ_MODULE_ERROR_DATABASE:
    moduleState = ModuleState::InternalDatabaseError;
    break;
  case ZQ_MODULE_ERROR_COMPILATION:
    moduleState = ModuleState::CompilationFailures;
    break;
  // The state stays as it was: still Started if nothing has changed it since enterInvocation, and
  // then no input is recorded as done.
  default:
    break;
  }
  return VisitResult::Continue;
}

VisitResult ProgressTrackerVisitor::enterDependency(ZQOpaqueInvocation *&I) {
  stepTime.start();
  inputFiles.clear();
  visitedFiles.clear();
  std::string Directory = getInvocationDirectory(I);
  if (tracksDoneFiles)
    readInputFiles(I, Directory);
  fileListParts.clear();
  // Built at once from the dependency's own inputs, unlike an invocation's list, which waits for
  // fileList.
  fileListText =
      joinDisplayPaths(readInputPaths(I), Directory, workingDirectory);
  return VisitResult::Continue;
}

VisitResult
ProgressTrackerVisitor::exitDependency(EngineHandle<ZQOpaqueModule> &) {
  endStep(moduleGenerationTime);
  // Empty unless tracksDoneFiles is set, since enterDependency clears inputFiles and fills it only
  // then.
  doneFiles.insert(inputFiles.begin(), inputFiles.end());
  return VisitResult::Continue;
}

// Ends the timing but leaves doneFiles alone; only exitDependency records the dependency's inputs.
VisitResult ProgressTrackerVisitor::visitDependencyResult(ModuleResult &) {
  endStep(moduleGenerationTime);
  return VisitResult::Continue;
}

} // namespace talvo

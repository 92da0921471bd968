/*
 * Collects the project's statistics while a visitor walks invocations, modules, functions and
 * scopes. enterInvocation resets the per-invocation state, visitInputFile gathers file and line
 * counts, and enterModule or visitModuleResult then books the files as analyzed or failed, once
 * per invocation. Functions add the lines of further files they come from. Module results also
 * feed the lists of missing and failing modules.
 */
#include "results/AnalyzableCounterVisitor.h"

#include "results/ProjectStatistics.h"
#include "support/ModuleErrorInfo.h"
#include "support/PathCompare.h"
#include "support/VariableNames.h"

namespace talvo {

namespace {

// Both 0 and -1 mean no here, so an answer of -1 is never counted as a yes.
bool isYes(int Answer) { return Answer != 0 && Answer != -1; }

} // namespace

void AnalyzableCounterVisitor::countVisitedFiles(bool Failed) {
  // A module that is entered and also reports a result counts its files
  // once.
  if (filesCounted)
    return;
  filesCounted = true;
  // Uses the language stored by enterInvocation, so it has to run before exitInvocation resets
  // that to Other.
  FileCounts &Counts = stats->filesByLanguage[invocationLanguage];
  (Failed ? Counts.failed : Counts.analyzed) +=
      static_cast<uint32_t>(visitedFileCount);
}

// Everything counted per invocation starts over here. A file that two invocations share is
// therefore counted in both.
VisitResult AnalyzableCounterVisitor::enterInvocation(ZQOpaqueInvocation *&I) {
  ProgressTrackerVisitor::enterInvocation(I);
  visitedFileCount = 0;
  invocationLines = 0;
  filesCounted = false;
  invocationLanguage =
      static_cast<SourceLanguage>(libzq_Invocation_getLanguage(I));
  invocationFiles.clear();
  lastFunctionPath.clear();
  if (isYes(libzq_Invocation_isDependency(I)))
    ++stats->dependencyInvocations;
  return VisitResult::Continue;
}

VisitResult AnalyzableCounterVisitor::visitInputFile(llvm::StringRef Path) {
  ProgressTrackerVisitor::visitInputFile(Path);
  // The file counts even when currentFile is empty; its lines are added only when there is a path
  // to read. The lines wait in invocationLines until a module is entered.
  ++visitedFileCount;
  if (currentFile) {
    invocationFiles.insert(*currentFile);
    invocationLines +=
        countSourceLines(lineCounts, *currentFile, invocationLanguage);
  }
  return VisitResult::Continue;
}

VisitResult
AnalyzableCounterVisitor::enterModule(EngineHandle<ZQOpaqueModule> &M) {
  ProgressTrackerVisitor::enterModule(M);
  // Must be tested before countVisitedFiles sets the flag. For two files of 100 and 50 lines the
  // first module adds 150 lines and 2 analyzed files; entering again in the same invocation adds
  // nothing.
  if (!filesCounted)
    stats->linesOfCode += invocationLines;
  countVisitedFiles(/*Failed=*/false);
  return VisitResult::Continue;
}

VisitResult
AnalyzableCounterVisitor::exitModule(EngineHandle<ZQOpaqueModule> &M) {
  ProgressTrackerVisitor::exitModule(M);
  if (libzq_Module_getCacheStatus(M.get()) == ZQ_CACHE_CACHED)
    ++stats->cachedModules;
  return VisitResult::Continue;
}

// Adds the lines of files that were not inputs, such as headers, the first time one of their
// functions is seen in this invocation. For functions from a.h, a.h, b.h the second is skipped by
// the path comparison. A function without a path still counts as compiled or uncompiled.
VisitResult
AnalyzableCounterVisitor::exitFunction(EngineHandle<ZQOpaqueFunction> &F) {
  const char *Path = libzq_Function_getFilePath(F.get());
  // The functions of a file come one after another: a path seen last in this
  // invocation is among its files already.
  if (Path && (lastFunctionPath.empty() || lastFunctionPath != Path)) {
    lastFunctionPath = Path;
    std::string Absolute = makeAbsolutePath(Path);
    // The set holds the invocation's input files too, so insert reports a new element only for a
    // file whose lines are not yet in the total.
    if (invocationFiles.insert(Absolute).second)
      stats->linesOfCode += countSourceLines(lineCounts, Path, invocationLanguage);
  }
  if (isYes(libzq_Function_isSuccessfullyCompiled(F.get())))
    ++stats->compiledFunctions;
  else
    ++stats->uncompiledFunctions;
  return VisitResult::Continue;
}

VisitResult
AnalyzableCounterVisitor::enterScope(EngineHandle<ZQOpaqueScope> &S) {
  ProgressTrackerVisitor::enterScope(S);
  if (libzq_Scope_isLoopScope(S.get())) {
    // Level 3 alone counts as fully supported; any other answer goes to otherLoops.
    if (libzq_Scope_getSupportLevel(S.get(), nullptr) == 3)
      ++stats->fullySupportedLoops;
    else
      ++stats->otherLoops;
  }
  return VisitResult::Continue;
}

VisitResult AnalyzableCounterVisitor::visitCheck(ZQOpaqueCheck *&) {
  ++stats->checkCount;
  return VisitResult::Continue;
}

VisitResult AnalyzableCounterVisitor::visitSkippedInvocation(
    std::optional<ZQOpaqueInvocation *> I) {
  // No state of the current invocation is used: language and number of inputs come from the
  // skipped invocation itself. Without one there is nothing to count.
  if (I && *I) {
    auto Language =
        static_cast<SourceLanguage>(libzq_Invocation_getLanguage(*I));
    stats->filesByLanguage[Language].failed +=
        libzq_Invocation_getNumberOfInputs(*I);
  }
  return VisitResult::Continue;
}

// The file counts below take effect only if no module was entered before, because
// countVisitedFiles returns early once the files are counted. An invocation of 3 files that was
// entered and then reports a compilation error stays at 3 analyzed and 0 failed.
VisitResult AnalyzableCounterVisitor::visitModuleResult(ModuleResult &R) {
  ProgressTrackerVisitor::visitModuleResult(R);
  ModuleErrorInfo Info = readModuleErrorInfo(R);
  recordModuleProblems(Info);
  switch (Info.errorKind) {
  case ZQ_MODULE_ERROR_MISSING_EXTERNAL_MODULES:
  case ZQ_MODULE_ERROR_MISSING_INTERNAL_MODULES:
  case ZQ_MODULE_ERROR_UNREACHABLE_INTERNAL_MODULES:
    // Without its modules the library cannot analyse the files: unless the
    // module was entered (and its files counted) they were not analysed.
    ++stats->invocationsWithMissingModules;
    countVisitedFiles(/*Failed=*/true);
    break;
  // These kinds still count the files as analyzed, although an error was reported.
  case ZQ_MODULE_ERROR_CHECK_ERRORS:
  case ZQ_MODULE_ERROR_HANDLED:
    countVisitedFiles(/*Failed=*/false);
    break;
  case ZQ_MODULE_ERROR_DATABASE:
  case ZQ_MODULE_ERROR_COMPILATION:
    countVisitedFiles(/*Failed=*/true);
    break;
  // Other kinds leave the file counts as they are.
  default:
    break;
  }
  return VisitResult::Continue;
}

VisitResult AnalyzableCounterVisitor::exitInvocation() {
  invocationLanguage = SourceLanguage::Other;
  return ProgressTrackerVisitor::exitInvocation();
}

// A dependency generated during the run counts in both totals, while enterInvocation raises only
// dependencyInvocations.
VisitResult AnalyzableCounterVisitor::enterDependency(ZQOpaqueInvocation *&I) {
  ProgressTrackerVisitor::enterDependency(I);
  ++stats->dependencyGenerations;
  ++stats->dependencyInvocations;
  return VisitResult::Continue;
}

VisitResult
AnalyzableCounterVisitor::exitDependency(EngineHandle<ZQOpaqueModule> &M) {
  ProgressTrackerVisitor::exitDependency(M);
  if (libzq_Module_getCacheStatus(M.get()) == ZQ_CACHE_CACHED)
    ++stats->cachedModules;
  return VisitResult::Continue;
}

VisitResult AnalyzableCounterVisitor::visitDependencyResult(ModuleResult &R) {
  ProgressTrackerVisitor::visitDependencyResult(R);
  // Records the module names alone: a dependency's result changes neither the file counts nor
  // invocationsWithMissingModules.
  recordModuleProblems(readModuleErrorInfo(R));
  return VisitResult::Continue;
}

void AnalyzableCounterVisitor::recordModuleProblems(
    const ModuleErrorInfo &Info) {
  if (!Info.problematicModules || Info.problematicModules->empty())
    return;
  const std::vector<std::string> &Names = *Info.problematicModules;
  // Static so that the reference below can bind to an empty list when there are no providers,
  // without a copy.
  static const std::vector<std::string> NoProviders;
  const std::vector<std::string> &Providers =
      Info.moduleProviders ? *Info.moduleProviders : NoProviders;
  switch (Info.errorKind) {
  case ZQ_MODULE_ERROR_MISSING_EXTERNAL_MODULES:
    for (const std::string &Name : Names) {
      stats->moduleProblems.missingExternalModules.insert(Name);
      // Keeps the first missing module met in the whole run, together with the files being
      // processed then; later ones do not replace it.
      if (!stats->firstMissingExternal)
        stats->firstMissingExternal.emplace(fileList(), Name);
    }
    break;
  case ZQ_MODULE_ERROR_MISSING_INTERNAL_MODULES:
  case ZQ_MODULE_ERROR_UNREACHABLE_INTERNAL_MODULES:
    for (size_t I = 0; I < Names.size(); ++I) {
      // The provider list may be shorter than the names: with names A, B and the one provider P, A
      // is recorded with P and B with an empty provider.
      std::string Provider = I < Providers.size() ? Providers[I] : "";
      stats->moduleProblems.failingInternalModules.insert(
          formatVariableMention(Names[I], llvm::StringRef(Provider)));
      if (!stats->firstMissingInternal)
        stats->firstMissingInternal.emplace(Provider, Names[I]);
    }
    break;
  default:
    break;
  }
}

} // namespace talvo

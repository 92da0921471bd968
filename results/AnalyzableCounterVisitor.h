// Counts, during the full visit, what the run analysed and what it could
// not: files per language, functions, loops, checks, lines of code,
// dependencies, modules reused from the database and missing modules.
#ifndef TALVO_RESULTS_ANALYZABLECOUNTERVISITOR_H
#define TALVO_RESULTS_ANALYZABLECOUNTERVISITOR_H

#include "results/SourceLineCounts.h"
#include "results/TalvoExecutionStats.h"
#include "visitors/ProgressTrackerVisitor.h"

#include "llvm/ADT/StringSet.h"

namespace talvo {

struct ModuleErrorInfo;

class AnalyzableCounterVisitor : public ProgressTrackerVisitor {
public:
  explicit AnalyzableCounterVisitor(TalvoExecutionStats &Stats)
      : ProgressTrackerVisitor(VisitorKind::AnalyzableCounter), stats(&Stats) {}

  /// Counts the lines of the files through Counts, which other visitors of
  /// the run share.
  void shareLineCounts(SourceLineCounts &Counts) { lineCounts = &Counts; }

  VisitResult exitFunction(EngineHandle<ZQOpaqueFunction> &F) override;
  VisitResult enterScope(EngineHandle<ZQOpaqueScope> &S) override;
  VisitResult visitCheck(ZQOpaqueCheck *&C) override;
  VisitResult enterInvocation(ZQOpaqueInvocation *&I) override;
  VisitResult visitInputFile(llvm::StringRef Path) override;
  VisitResult exitInvocation() override;
  VisitResult enterModule(EngineHandle<ZQOpaqueModule> &M) override;
  VisitResult exitModule(EngineHandle<ZQOpaqueModule> &M) override;
  VisitResult
  visitSkippedInvocation(std::optional<ZQOpaqueInvocation *> I) override;
  VisitResult visitModuleResult(ModuleResult &R) override;
  VisitResult enterDependency(ZQOpaqueInvocation *&I) override;
  VisitResult exitDependency(EngineHandle<ZQOpaqueModule> &M) override;
  VisitResult visitDependencyResult(ModuleResult &R) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "AnalyzableCounterVisitor";
  }

private:
  void recordModuleProblems(const ModuleErrorInfo &Info);
  /// Adds the visited files of the invocation, once per invocation.
  void countVisitedFiles(bool Failed);

  TalvoExecutionStats *stats;
  SourceLineCounts *lineCounts = nullptr;
  llvm::StringSet<> invocationFiles;
  /// The library's path of the last function of the invocation.
  std::string lastFunctionPath;
  uint64_t visitedFileCount = 0;
  uint32_t invocationLines = 0;
  SourceLanguage invocationLanguage = SourceLanguage::Other;
  /// The invocation's files were added to the counts already.
  bool filesCounted = false;
};

} // namespace talvo

#endif

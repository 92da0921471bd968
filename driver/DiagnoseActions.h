// The actions of the diagnose reports on loops and on compiler efficiency,
// and of the dev subcommand.
#ifndef TALVO_DRIVER_DIAGNOSEACTIONS_H
#define TALVO_DRIVER_DIAGNOSEACTIONS_H

#include "driver/VisitAction.h"
#include "results/CompilerEfficiency.h"
#include "results/LoopData.h"

namespace talvo {

/// The common part of the five loop reports: one visitor over one vector
/// of the action's LoopResults, no check enabled unless the report shows
/// checks.
class LoopReportAction : public AnalysisAction {
public:
  using AnalysisAction::AnalysisAction;

  VisitorPtr createVisitor() override;
  std::vector<ZQCheckID> getCheckIds() override { return {}; }
  void report() override;

  const LoopResults &getLoopResults() const { return loopResults; }

protected:
  virtual VisitorPtr makeLoopVisitor() = 0;
  virtual void printReport() = 0;

  VisitorPtr visitor;
  LoopResults loopResults;
};

/// The loop summary: its "Checks" and "Has AutoFix" columns need the
/// run's checks, so this report enables them.
class SummaryOption : public LoopReportAction {
public:
  using LoopReportAction::LoopReportAction;

  std::vector<ZQCheckID> getCheckIds() override {
    return AnalysisAction::getCheckIds();
  }

protected:
  VisitorPtr makeLoopVisitor() override;
  void printReport() override;
};

class FLOPSOption : public LoopReportAction {
public:
  using LoopReportAction::LoopReportAction;

protected:
  VisitorPtr makeLoopVisitor() override;
  void printReport() override;
};

class DatascopingOption : public LoopReportAction {
public:
  using LoopReportAction::LoopReportAction;

protected:
  VisitorPtr makeLoopVisitor() override;
  void printReport() override;
};

class MemoryFootprintOption : public LoopReportAction {
public:
  using LoopReportAction::LoopReportAction;

protected:
  VisitorPtr makeLoopVisitor() override;
  void printReport() override;
};

class MemoryAccessesOption : public LoopReportAction {
public:
  using LoopReportAction::LoopReportAction;

protected:
  VisitorPtr makeLoopVisitor() override;
  void printReport() override;
};

class CompilerEfficiencyOption : public AnalysisAction {
public:
  using AnalysisAction::AnalysisAction;

  VisitorPtr createVisitor() override;
  void report() override;

  const std::vector<CompilerEfficiencyRecord> &getRecords() const {
    return records;
  }

private:
  std::shared_ptr<LoopSummaryVisitor> loopSummaryVisitor;
  std::shared_ptr<CompilerEfficiencyVisitor> compilerEfficiencyVisitor;
  LoopResults loopResults;
  std::vector<CompilerEfficiencyRecord> records;
};

/// Runs a visit for the analysis library's own developer output; prints
/// nothing of its own.
class DevelopmentOption : public VisitAction {
public:
  DevelopmentOption(Tool &TheTool, VisitConfiguration &Configuration,
                    TargetCompilerCache &Compilers);

  VisitorPtr createVisitor() override;
  std::vector<ZQCheckID> getCheckIds() override { return {}; }
  void report() override {}
  void finish() override {}
};

/// Has the library normalise every scope it enters.
class NormalizeScopesVisitor : public AnalyzerVisitor {
public:
  NormalizeScopesVisitor() : AnalyzerVisitor(VisitorKind::NormalizeScopes) {}

  VisitResult enterScope(EngineHandle<ZQOpaqueScope> &Scope) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "NormalizeScopes";
  }
};

/// After a loop report in text: the suggestions, or one empty line under
/// --brief.
void printLoopReportEnd(OutputStreams &Streams, Tool &TheTool,
                        const LoopResults &Results, uint64_t FailedFiles);

} // namespace talvo

#endif

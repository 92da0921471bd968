// Actions: what one subcommand (or one diagnose report) does. VisitAction
// is the interface and the state every action shares; AnalysisAction adds
// buffered output and the run summary. runAction runs any action.
#ifndef TALVO_DRIVER_VISITACTION_H
#define TALVO_DRIVER_VISITACTION_H

#include "results/SourceLineCounts.h"
#include "results/TalvoExecutionStats.h"
#include "support/Duration.h"
#include "support/OutputStreams.h"
#include "support/ToggleableBufferStream.h"
#include "visitors/AnalyzerVisitor.h"
#include "visitors/CompilerVectorizationReportFilter.h"

#include "zq/zq.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace talvo {

class AnalyzableCounterVisitor;
class TargetCompilerCache;
class Tool;
struct VisitConfiguration;

enum class DatabaseStatus : int32_t {
  New = 0,
  IncompatibleReset = 1,
  Existent = 2,
  Failure = 3
};

llvm::StringRef getDatabaseStatusName(DatabaseStatus Status);

using ModuleConfigHandle = EngineHandle<ZQOpaqueModuleConfig>;

class VisitAction {
public:
  VisitAction(Tool &TheTool, OutputStreams &Streams,
              VisitConfiguration &Configuration,
              TargetCompilerCache &Compilers);
  virtual ~VisitAction();

  /// The action's visitor; empty when there is nothing to run.
  virtual VisitorPtr createVisitor() = 0;
  /// The full visit.
  virtual bool visit(VisitorPtr Visitor);
  /// Whether a failed prescan or visit fails the run.
  virtual bool isVisitFailureFatal() const { return true; }
  virtual std::vector<ZQCheckID> getCheckIds() = 0;
  /// Prints the results after a successful visit.
  virtual void report() = 0;
  /// The final output after the report.
  virtual void finish() = 0;
  /// The process ends after the run: containers of results that hold many
  /// small allocations and nothing to close are left to it (kept reachable)
  /// instead of being freed one allocation at a time.
  virtual void leaveResultsToExit() {}
  /// The same for the configurations of the run's commands, which hold
  /// only what was parsed from them.
  void leaveModuleConfigsToExit();

  std::optional<EngineHandle<ZQOpaqueProject>> project;
  Tool &tool;
  OutputStreams &streams;
  VisitConfiguration &visitConfiguration;
  TalvoExecutionStats stats;
  TargetCompilerCache &compilers;
  TimeSpan analysisTime;
  std::shared_ptr<AnalyzableCounterVisitor> counter;
  /// The lines of code of the run's files, for every visitor that counts
  /// them.
  SourceLineCounts lineCounts;
  std::optional<DatabaseStatus> databaseStatus;
  std::vector<ModuleConfigHandle> allModuleConfigs;
  std::vector<std::reference_wrapper<ModuleConfigHandle>> selectedModuleConfigs;
  bool moduleConfigsBuilt = false;
  /// The --exclude filters, in order, that held back an invocation when the
  /// configurations were selected.
  std::vector<bool> excludeFiltersMatched;
  /// Set by a report that could not be written: the run fails.
  bool reportFailed = false;
  /// What the report compiles of compiler-driven mode gathered.
  VectorizationReportResults vectorizationResults;
};

class AnalysisAction : public VisitAction {
public:
  AnalysisAction(Tool &TheTool, VisitConfiguration &Configuration,
                 TargetCompilerCache &Compilers);
  ~AnalysisAction() override;

  bool visit(VisitorPtr Visitor) override;
  std::vector<ZQCheckID> getCheckIds() override;
  void report() override;
  void finish() override;

  /// Writes the buffered errors, then the buffered output, to the Tool's
  /// streams.
  void flushBufferedOutput();
  /// Writes what the buffers hold; from then on output goes straight
  /// through.
  void endBuffering();

protected:
  /// The FAILURES title, straight to standard error.
  void printFailuresTitle();
  /// The error text held back so far; the buffer is left empty.
  std::string takeBufferedErrors();
  /// Writes the error text held back so far to the Tool's error stream.
  void flushBufferedErrors();

private:
  raw_toggleable_buffer_ostream outputBuffer;
  raw_toggleable_buffer_ostream errorBuffer;
  OutputStreams ownStreams;
};

/// The check-identifier list of the library for Ids.
EngineHandle<ZQOpaqueCheckIDList>
makeCheckIdList(llvm::ArrayRef<ZQCheckID> Ids);

/// The visit with the visit flag off, before the full visit.
bool runPrescan(VisitAction &Action);

/// Runs the action once: database, visitor, prescan, visit, report,
/// unused-argument warnings, finish and pruning. True on success.
bool runAction(VisitAction &Action);

} // namespace talvo

#endif

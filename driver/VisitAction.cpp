/*
 * Runs an action from opening its database to its last line of output. runAction selects the
 * module configurations, has the action build its visitor, runs a silent prescan and then the full
 * visit, and goes on to report() and finish() if both succeed. The steps share state through the
 * action: project, configurations, line counts and time span. AnalysisAction holds output and
 * errors in two buffers, which its methods empty at chosen points so that messages, results and
 * summary come out in order.
 */
#include "driver/VisitAction.h"

#include "cli/ArgumentOptions.h"
#include "cli/CheckSelection.h"
#include "cli/Tool.h"
#include "driver/ModuleConfigs.h"
#include "driver/ProjectVisit.h"
#include "driver/RunSummary.h"
#include "driver/VisitConfiguration.h"
#include "driver/visitors/MessagePrinters.h"
#include "driver/visitors/ProgressPrinters.h"
#include "driver/visitors/TargetCompilerInfoVisitor.h"
#include "results/AnalyzableCounterVisitor.h"
#include "support/ArgumentFlag.h"
#include "support/EngineStrings.h"
#include "support/LeaveToExit.h"
#include "support/PathCompare.h"
#include "support/RewriteRequest.h"
#include "support/VariantPredicates.h"
#include "visitors/DirectiveFilters.h"
#include "visitors/FilterChain.h"
#include "visitors/InvocationFilters.h"
#include "visitors/MakeVisitor.h"
#include "visitors/MultipleVisitor.h"

#include "zq/Database.h"
#include "zq/ModuleConfig.h"

#include <optional>
#include <thread>

using namespace llvm;

namespace talvo {

namespace {

// The pointers refer to the caller's handles and own nothing, so the configurations must outlive
// the result. This overload unwraps the references of a selection; the one below takes the handles
// themselves.
std::vector<ModuleConfigHandle *>
pointersTo(std::vector<std::reference_wrapper<ModuleConfigHandle>> &Configs) {
  std::vector<ModuleConfigHandle *> Pointers;
  Pointers.reserve(Configs.size());
  for (ModuleConfigHandle &Config : Configs)
    Pointers.push_back(&Config);
  return Pointers;
}

std::vector<ModuleConfigHandle *>
pointersTo(std::vector<ModuleConfigHandle> &Configs) {
  std::vector<ModuleConfigHandle *> Pointers;
  Pointers.reserve(Configs.size());
  for (ModuleConfigHandle &Config : Configs)
    Pointers.push_back(&Config);
  return Pointers;
}

/// Whether the run is a rewrite whose variants are all SIMD directives.
bool isSimdRewrite(ParsedArguments &Arguments) {
  // Tested first, so that the rewriting options are read just for a rewrite.
  if (Arguments.getSubcommand() != Subcommand::Rewrite)
    return false;
  return areAllVariantsSimd(
      RewritingOptions(Arguments).getRewriteRequest().Variants);
}

} // namespace

// The returned handle disposes of the list. Callers pass the raw pointer on, so they must keep the
// handle in a variable until the visit is over.
EngineHandle<ZQOpaqueCheckIDList> makeCheckIdList(ArrayRef<ZQCheckID> Ids) {
  return EngineHandle<ZQOpaqueCheckIDList>(
      libzq_CheckIDList_create(Ids.data(), static_cast<unsigned>(Ids.size())),
      libzq_CheckIDList_dispose);
}

VisitAction::VisitAction(Tool &TheTool, OutputStreams &Streams,
                         VisitConfiguration &Configuration,
                         TargetCompilerCache &Compilers)
    : tool(TheTool), streams(Streams), visitConfiguration(Configuration),
      stats(TheTool.executionInfo), compilers(Compilers) {}

VisitAction::~VisitAction() = default;

bool VisitAction::visit(VisitorPtr Visitor) {
  Visitor = makeVisitor<MiscMessagePrinterVisitor>(
      std::move(Visitor), streams, visitConfiguration, tool.arguments);
  // Wrapped last, so this visitor is the outermost and sits around the message printer.
  if (visitConfiguration.stopOnError)
    Visitor = makeVisitor<AbortOnErrorVisitor>(std::move(Visitor));
  EngineHandle<ZQOpaqueCheckIDList> CheckIds = makeCheckIdList(getCheckIds());
  if (!moduleConfigsBuilt)
    buildModuleConfigs(*this);
  // The full visit gets both the complete configurations and the selected ones, whereas the
  // prescan passes the selection twice.
  return visitProject(
      pointersTo(allModuleConfigs), pointersTo(selectedModuleConfigs), true,
      tool.arguments, streams, std::move(Visitor), visitConfiguration,
      project->get(), CheckIds.get(), tool.arguments.getFlags() & DumpVisitors);
}

// Goes over the selected configurations before the full visit to count repeated invocations and,
// in compiler-driven mode, to gather information on the target compilers. Its return value comes
// from that compiler information. It dereferences the action's project, so the database must be
// open by then.
bool runPrescan(VisitAction &Action) {
  ParsedArguments &Arguments = Action.tool.arguments;
  if (Action.visitConfiguration.echoInvocation &&
      !Arguments.getCompilerInvocation().empty()) {
    raw_ostream &Log = Action.streams.log;
    Log << "\nCompiler invocation:";
    // A null word prints as an empty one, since streaming a null C string is undefined.
    for (const char *Word : Arguments.getCompilerInvocation())
      Log << " " << (Word ? Word : "");
    Log << "\n";
  }
  std::vector<VisitorPtr> Visitors;
  std::shared_ptr<TargetCompilerInfoVisitor> CompilerInfo;
  if (Action.visitConfiguration.compilerDrivenMode) {
    CompilerInfo = makeVisitor<TargetCompilerInfoVisitor>(
        Action.streams, Action.compilers);
    Visitors.push_back(CompilerInfo);
  }
  Visitors.push_back(makeVisitor<RepeatedInvocationsCounter>(
      Action.tool.invocationRepetitions));
  // Messages of the filters and the message printer go to silent streams here, as the full visit
  // walks the selected configurations again with the action's own streams.
  OutputStreams &Silent = getSilentOutputStreams();
  VisitorPtr Visitor = buildFilterChain(
      Action.tool, makeMultipleVisitor(Visitors), &Silent, false);
  Visitor = makeVisitor<MiscMessagePrinterVisitor>(
      std::move(Visitor), Silent, Action.visitConfiguration, Arguments);
  EngineHandle<ZQOpaqueCheckIDList> CheckIds =
      makeCheckIdList(Action.getCheckIds());
  if (!Action.moduleConfigsBuilt)
    buildModuleConfigs(Action);
  std::vector<ModuleConfigHandle *> Selected =
      pointersTo(Action.selectedModuleConfigs);
  visitProject(Selected, Selected, false, Arguments, Silent, std::move(Visitor),
               Action.visitConfiguration, Action.project->get(), CheckIds.get(),
               Arguments.getFlags() & DumpVisitors);
  // Outside compiler-driven mode there is no verdict to ask for, so the prescan counts as passed.
  if (!CompilerInfo)
    return true;
  CompilerInfo->printReport(isSimdRewrite(Arguments));
  return CompilerInfo->verdict;
}

namespace {

/// The input files of the invocations a visit goes through, named as the
/// visitors that count their lines name them: absolute, in the language of
/// their invocation.
std::vector<SourceLineCounts::ExpectedFile>
expectedSourceFiles(std::vector<std::reference_wrapper<ModuleConfigHandle>> &Configs) {
  std::vector<SourceLineCounts::ExpectedFile> Files;
  for (ModuleConfigHandle &Config : Configs) {
    ZQOpaqueInvocation *Invocation = libzq_ModuleConfig_getInvocation(Config.get());
    // A configuration without an invocation, or an input without a name, is skipped and not
    // expected.
    if (!Invocation)
      continue;
    std::string Directory = getInvocationDirectory(Invocation);
    auto Language = static_cast<SourceLanguage>(libzq_Invocation_getLanguage(Invocation));
    unsigned NumInputs = libzq_Invocation_getNumberOfInputs(Invocation);
    // Relative names are resolved against the directory of their own invocation: src/a.c run from
    // /work gives /work/src/a.c. A file named by two invocations is listed twice.
    for (unsigned I = 0; I < NumInputs; ++I)
      if (std::optional<std::string> Input =
              takeEngineString(libzq_Invocation_getInput(Invocation, I)))
        Files.push_back({makeAbsolutePath(*Input, Directory), Language});
  }
  return Files;
}

/// Keeps the newest executions of the project's database, on a thread of
/// its own from construction until finish().
class PendingPrune {
public:
  explicit PendingPrune(ZQOpaqueProject *Project)
      : worker([this, Project] {
          ok = libzq_Project_pruneDBQuietly(Project, KeptExecutions,
                                            &message) != 0;
        }) {}
  // The thread writes through this object's address, so the object must not be copied.
  PendingPrune(const PendingPrune &) = delete;
  PendingPrune &operator=(const PendingPrune &) = delete;
  ~PendingPrune() { finish(); }

  /// Waits for the prune and prints why it failed, if it did.
  void finish() {
    // Makes a second call harmless: the destructor calls finish() again after an explicit call has
    // already joined the thread.
    if (!worker.joinable())
      return;
    // The thread writes ok and message without a lock, so they may be read only after this join.
    worker.join();
    if (std::optional<std::string> Text = takeEngineString(message))
      if (!ok)
        errs() << "error: " << *Text << "\n";
    message = nullptr;
  }

private:
  static constexpr unsigned KeptExecutions = 10;
  ZQOpaqueString *message = nullptr;
  bool ok = true;
  // Declared last because members are initialized in this order: the thread may write message and
  // ok as soon as it starts, so both must be set up before it.
  std::thread worker;
};

} // namespace

bool runAction(VisitAction &Action) {
  // The visits dereference the project without testing it, so nothing may run before this
  // succeeds.
  if (!openProjectDatabase(Action))
    return false;
  // The selection goes first: the filters of the visit learn from it which
  // --exclude filters held back whole invocations.
  if (!Action.moduleConfigsBuilt)
    buildModuleConfigs(Action);
  VisitorPtr Visitor = Action.createVisitor();
  // With no visitor the run ends as not successful, before the clock starts and without a report.
  if (!Visitor)
    return false;
  VisitationOptions Options(Action.tool.arguments);
  Visitor = makeVisitor<FloatingPointPrecisionLevelFilter>(
      std::move(Visitor),
      static_cast<int>(Options.getFloatingPointPrecision()));
  Visitor = makeVisitor<TalvoSuppressPragmaFilter>(
      std::move(Visitor), Action.visitConfiguration.checksVisitConfig);
  Action.analysisTime.start();
  // Announced before either visit, so that the expected files are known when the visitors begin to
  // count lines.
  Action.lineCounts.expect(expectedSourceFiles(Action.selectedModuleConfigs));
  // A failed prescan or visit fails the run whatever the action: nothing is
  // reported, and above all nothing is rewritten, from partial results.
  bool Result = runPrescan(Action) && Action.visit(std::move(Visitor));
  if (!Result && !Action.isVisitFailureFatal()) {
    Action.streams.errorReported = true;
    beginErrorLine(Action.streams.error, Action.streams.programName)
        << "the analysis did not complete; no results were written\n";
  }
  Action.lineCounts.stopCounting();
  Action.analysisTime.stop();
  // Added and not assigned, so runs that share a Tool add up their time. It has to happen before
  // the reporting steps, because the run summary prints it.
  Action.tool.executionInfo.AnalysisTime +=
      static_cast<uint64_t>(Action.analysisTime.getDuration().count());
  if (Result) {
    // The database forgets the oldest executions while the report is
    // written, which uses nothing of the project; a failure is told where it
    // was before, after the run's own output.
    std::optional<PendingPrune> Prune;
    if (Action.visitConfiguration.databasePath)
      Prune.emplace(Action.project->get());
    // This order matters: report() may set reportFailed, which the return value reads, and
    // finish() writes the closing output after the unused-argument warnings. A failed prune is
    // printed but does not change the result.
    Action.report();
    Action.tool.arguments.warnUnusedArguments(Action.streams.error);
    Action.finish();
    if (Prune)
      Prune->finish();
  }
  return Result && !Action.reportFailed;
}

void VisitAction::leaveModuleConfigsToExit() {
  // These are references to handles, so they are dropped before the handles are moved away.
  selectedModuleConfigs.clear();
  leaveToExit(std::move(allModuleConfigs));
  // A moved-from vector has no guaranteed content; clearing it leaves it empty for certain.
  allModuleConfigs.clear();
}

// --- AnalysisAction

AnalysisAction::AnalysisAction(Tool &TheTool, VisitConfiguration &Configuration,
                               TargetCompilerCache &Compilers)
    : VisitAction(TheTool, ownStreams, Configuration, Compilers),
      outputBuffer(TheTool.out), errorBuffer(TheTool.err),
      ownStreams(TheTool.out, errorBuffer, TheTool.argv0 ? TheTool.argv0 : "",
                 TheTool.arguments.getOutputFormat(),
                 TheTool.arguments.getFlags(), outputBuffer,
                 TheTool.arguments.getColorMode()) {
  outputBuffer.setBuffering(true);
  errorBuffer.setBuffering(true);
}

// Text still buffered when a run ends early is written here and not lost.
AnalysisAction::~AnalysisAction() { flushBufferedOutput(); }

void AnalysisAction::flushBufferedOutput() {
  // Two layers are emptied in turn: the formatting streams first, so that their pending text
  // reaches the buffers, then the buffers into the Tool's streams. Errors go out before output.
  // Buffering stays on, unlike after endBuffering().
  ownStreams.error.flush();
  ownStreams.output.flush();
  errorBuffer.flushBuffer();
  tool.err.flush();
  outputBuffer.flushBuffer();
  tool.out.flush();
}

void AnalysisAction::endBuffering() {
  ownStreams.error.flush();
  errorBuffer.stopBuffering();
  tool.err.flush();
  ownStreams.output.flush();
  outputBuffer.stopBuffering();
  tool.out.flush();
}

bool AnalysisAction::visit(VisitorPtr Visitor) {
  // Text from before the visit is written now, ahead of whatever the visit produces.
  flushBufferedOutput();
  return VisitAction::visit(std::move(Visitor));
}

std::vector<ZQCheckID> AnalysisAction::getCheckIds() {
  return getEnabledCheckIds(VisitationOptions(tool.arguments));
}

void AnalysisAction::report() {
  if (ownStreams.errorReported && !ownStreams.firstWarningDone)
    errs() << "\n";
}

std::string AnalysisAction::takeBufferedErrors() {
  // Without this flush, text still pending in the stream would miss the returned string and turn
  // up in the buffer later.
  ownStreams.error.flush();
  std::string Text = errorBuffer.getBuffer();
  errorBuffer.clearBuffer();
  return Text;
}

void AnalysisAction::flushBufferedErrors() {
  ownStreams.error.flush();
  errorBuffer.flushBuffer();
  tool.err.flush();
}

void AnalysisAction::printFailuresTitle() {
  if (!ownStreams.errorReported)
    return;
  // A stream of its own over standard error, so the title bypasses errorBuffer. Errors still held
  // there would appear after it unless flushed before.
  raw_colored_ostream Err(errs(), tool.arguments.getColorMode());
  Err << "\n";
  Err.changeColor(raw_ostream::BLUE, /*Bold=*/true) << "FAILURES";
  Err.resetColor();
  Err << "\n\n";
  Err.flush();
}

void AnalysisAction::finish() {
  // Results still in the buffers must come out before the summary that closes the run.
  flushBufferedOutput();
  printRunSummary(ownStreams.log, visitConfiguration, stats,
                  (tool.arguments.getFlags() & Testable) != 0);
  ownStreams.log.flush();
}

} // namespace talvo

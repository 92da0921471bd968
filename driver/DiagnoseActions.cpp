/*
 * Builds the visitors of the loop reports, the compiler-efficiency report and the dev visit, and
 * prints what the visits of the first two left in their actions. For the loop reports the base
 * class fixes the frame, while a subclass supplies makeLoopVisitor() and printReport(), which must
 * agree on the same field of loopResults. Compiler efficiency pairs two visitors, fills records
 * and merges their loops into loopResults before the closing suggestions. The visit has to be over
 * before report() runs, because report() reads these containers.
 */
#include "driver/DiagnoseActions.h"

#include "cli/ArgumentOptions.h"
#include "cli/OptionTable.h"
#include "cli/Tool.h"
#include "driver/FailureSummary.h"
#include "driver/VisitConfiguration.h"
#include "driver/VisitorPipeline.h"
#include "reports/CompilerEfficiencyReport.h"
#include "reports/LoopReports.h"
#include "reports/TableRenderer.h"
#include "support/ArgumentFlag.h"
#include "visitors/MakeVisitor.h"
#include "visitors/MultipleVisitor.h"

#include "llvm/ADT/STLExtras.h"

namespace talvo {

void printLoopReportEnd(OutputStreams &Streams, Tool &TheTool,
                        const LoopResults &Results, uint64_t FailedFiles) {
  // The closing part is prose for a reader, so for any format other than text nothing is added to
  // the output, not even the empty line.
  if (Streams.format != OutputFormat::Text)
    return;
  if (TheTool.getTableRenderFlags() & NoSuggestions) {
    Streams.output << "\n";
    return;
  }
  printLoopReportSuggestions(Streams, TheTool, Results.summaries, FailedFiles);
}

// --- The five loop reports

VisitorPtr LoopReportAction::createVisitor() {
  // The loop visitor is kept in the member as well as passed on, so the action shares ownership of
  // it with the pipeline.
  visitor = makeLoopVisitor();
  return composeVisitorPipeline(*this, visitor, streams, AllStages);
}

// The subclass's report comes first, then the suggestions that refer to it; the base class's own
// reporting step runs last.
void LoopReportAction::report() {
  printReport();
  printLoopReportEnd(streams, tool, loopResults, stats.countFailedFiles());
  AnalysisAction::report();
}

VisitorPtr SummaryOption::makeLoopVisitor() {
  return makeVisitor<LoopSummaryVisitor>(loopResults.summaries);
}

void SummaryOption::printReport() {
  printLoopSummaryReport(streams, loopResults, tool);
}

VisitorPtr FLOPSOption::makeLoopVisitor() {
  return makeVisitor<LoopFLOPSVisitor>(loopResults.flops);
}

void FLOPSOption::printReport() {
  printLoopFLOPSReport(streams, loopResults, tool);
}

VisitorPtr DatascopingOption::makeLoopVisitor() {
  return makeVisitor<LoopDatascopingVisitor>(
      loopResults.datascoping,
      DatascopingOptions(tool.arguments).getOpenMPParadigm());
}

void DatascopingOption::printReport() {
  printDatascopingReport(streams, loopResults, tool);
}

VisitorPtr MemoryFootprintOption::makeLoopVisitor() {
  return makeVisitor<LoopMemoryFootprintVisitor>(
      loopResults.memoryFootprint,
      MemoryFootprintOptions(tool.arguments).isVerbose());
}

void MemoryFootprintOption::printReport() {
  printMemoryFootprintReport(streams, loopResults, tool);
}

VisitorPtr MemoryAccessesOption::makeLoopVisitor() {
  return makeVisitor<LoopMemoryAccessesVisitor>(
      loopResults.memoryAccesses);
}

void MemoryAccessesOption::printReport() {
  printMemoryAccessesReport(streams, loopResults, tool);
}

// --- Compiler efficiency

namespace {

/// --show-messages prints every message of the compilers: it needs inputs
/// narrowed to functions or lines, and at least one input.
bool hasUnrestrictedInput(Tool &TheTool) {
  VisitationOptions Options(TheTool.arguments);
  auto Inputs = Options.getInputFilters();
  // A filter without items names a whole file, and one such input is enough to return true. With
  // the inputs a.c:12 and b.c the first filter has an item and the second has none, so the request
  // counts as unrestricted.
  return Inputs.empty() || llvm::any_of(Inputs, [](const TalvoFilter &Filter) {
           return Filter.getItems().empty();
         });
}

} // namespace

VisitorPtr CompilerEfficiencyOption::createVisitor() {
  // God mode is tested first and lifts the restriction altogether. Otherwise a rejected request
  // sets errorReported and returns a null visitor, so a caller must check the result before
  // visiting.
  if (!tool.arguments.hasGodMode() &&
      CompilersSupportOptions(tool.arguments).showMessages() &&
      hasUnrestrictedInput(tool)) {
    streams.errorReported = true;
    beginErrorLine(streams.error, streams.programName)
        << "'" << getOptionSpelling(OptionID::ShowMessages)
        << "' must be restricted to a specific function or loop in order to "
           "avoid large outputs. You can do so with the syntax "
           "<file>[:<function>|:<line>[:<col>]](,[<function>|<line>[:<col>]])*"
           "\n";
    return nullptr;
  }
  loopSummaryVisitor =
      makeVisitor<LoopSummaryVisitor>(loopResults.summaries);
  // This visitor takes a reference to the summary visitor, which must therefore be created first.
  // The member loopSummaryVisitor keeps the referenced object alive as long as the action.
  compilerEfficiencyVisitor = makeCompilerEfficiencyVisitor(
      records, streams, compilers, *loopSummaryVisitor);
  return composeVisitorPipeline(
      *this,
      makeMultipleVisitor({compilerEfficiencyVisitor, loopSummaryVisitor}),
      streams, AllStages);
}

void CompilerEfficiencyOption::report() {
  std::string AnalysisErrors = takeBufferedErrors();
  if (isVectorizationReportEmpty(records)) {
    // Without the Warnings flag the text goes to the null stream, so the code below needs no
    // second test. The buffered errors are flushed in either case.
    llvm::raw_ostream &OS = (streams.flags & Warnings)
                                ? streams.beginWarning()
                                : static_cast<llvm::raw_ostream &>(
                                      streams.nullStream);
    OS << "Could not retrieve any vectorization report from the compilers\n";
    flushBufferedErrors();
  }
  if (streams.errorReported)
    printFailureSummary(streams.error, AnalysisErrors,
                        collectCompilerRunLabels(records),
                        visitConfiguration.showFailures,
                        tool.arguments.getColorMode(), stats.countFailedFiles());
  // An empty report counts as a failed run only if some compile failed. With failure counts 0 and
  // 2 reportFailed is set; with 0 and 0 the run merely had nothing to show.
  if (!isVectorizationReportEmpty(records))
    printCompilerEfficiencyReport(streams, tool, records);
  else if (llvm::any_of(collectCompilerRunLabels(records),
                        [](const CompilerRunResult *Run) {
                          return Run->failures != 0;
                        }))
    // Nothing to report because the compiles failed: the run failed.
    reportFailed = true;
  // The loops went into the records invocation by invocation; the
  // suggestions take their examples from all of them.
  for (const CompilerEfficiencyRecord &Record : records)
    llvm::append_range(loopResults.summaries, Record.loops);
  printLoopReportEnd(streams, tool, loopResults, stats.countFailedFiles());
}

// --- dev

DevelopmentOption::DevelopmentOption(Tool &TheTool,
                                     VisitConfiguration &Configuration,
                                     TargetCompilerCache &Compilers)
    : VisitAction(TheTool, getSilentOutputStreams(), Configuration,
                  Compilers) {}

VisitorPtr DevelopmentOption::createVisitor() {
  VisitorPtr Visitor;
  if (DevelopmentOptions(tool.arguments).forcesNormalization())
    Visitor = makeVisitor<NormalizeScopesVisitor>();
  else
    Visitor = makeVisitor<DummyVisitor>();
  // Unlike the reports above, which ask for AllStages, this pipeline gets just the filter chain
  // and the analysis configuration.
  return composeVisitorPipeline(*this, std::move(Visitor), streams,
                                FilterChainStage | AnalysisConfigStage);
}

VisitResult
NormalizeScopesVisitor::enterScope(EngineHandle<ZQOpaqueScope> &Scope) {
  // The scope is normalised on entry, before its children are visited; Continue rather than
  // SkipChildren lets the visit reach the scopes nested in it.
  libzq_debug_NormalizeScope(Scope.get());
  return VisitResult::Continue;
}

} // namespace talvo

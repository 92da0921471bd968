/*
 * Decides whether a SIMD rewrite request can be shown as a vectorization table, and runs it if so.
 * createVisitor builds nested visitors from the inside out: the directives visitor and the
 * counter, the scope filter around them, then the filter chain, the two printers and the
 * repetition filter. The visit fills the shared results, which report() prints as errors, table
 * and run summary.
 */
#include "driver/SimdTableAction.h"

#include "autofix/CVRSIMDScopeFilter.h"
#include "autofix/DirectivesVisitors.h"
#include "autofix/RewriteFilterChain.h"
#include "autofix/RewriteResultMessages.h"
#include "cli/ArgumentOptions.h"
#include "cli/Tool.h"
#include "compilers/TargetCompiler.h"
#include "driver/ModuleConfigs.h"
#include "driver/RunSummary.h"
#include "driver/VisitConfiguration.h"
#include "driver/visitors/ProgressPrinters.h"
#include "reports/SimdVectorizationTable.h"
#include "results/AnalyzableCounterVisitor.h"
#include "support/ArgumentFlag.h"
#include "support/QuotedList.h"
#include "support/VariantPredicates.h"
#include "visitors/InvocationFilters.h"
#include "visitors/MakeVisitor.h"
#include "visitors/MultipleVisitor.h"

namespace talvo {

namespace {
const std::vector<ZQCheckID> SimdCheckIds = {44, 45, 46, 47, 48, 49, 50, 51};
} // namespace

SIMDTableParallelizationAction::SIMDTableParallelizationAction(
    Tool &TheTool, OutputStreams &MainStreams,
    VisitConfiguration &Configuration, TargetCompilerCache &Compilers,
    RewriteRequest Request)
    : RewriteAction(TheTool, MainStreams, Configuration, Compilers,
                    SimdCheckIds, std::move(Request)) {}

VisitorPtr SIMDTableParallelizationAction::createVisitor() {
  ParsedArguments &Arguments = tool.arguments;
  VisitationOptions Options(Arguments);
  // True just for a single variant that carries a combined kind; two variants, or one without such
  // a kind, give false.
  bool InnerLoops = request.Variants.size() == 1 &&
                    request.Variants.front().CombinedKind.has_value();
  visitor = makeDirectivesVisitor(request, &results, &compilers,
                                  Arguments.hasGodMode());
  counter = makeVisitor<AnalyzableCounterVisitor>(stats);
  // The filter gets the results as well as the visitors, because the directives visitor inside it
  // writes to the same object.
  scopeFilter = makeVisitor<CVRSIMDScopeFilter>(
      makeMultipleVisitor({visitor, counter}, StopMode::WhenAny),
      vectorizationResults, compilers, streams, tool, results);
  VisitorPtr Chain = buildRewriteFilterChain(
      scopeFilter, Options.getInputFilters(), Options.getExcludeFilters(),
      streams, Arguments.hasGodMode(), InnerLoops,
      Options.analyzesIncludedFiles());
  // An empty chain is passed up at once, here and after the printers, so that a later step never
  // wraps an empty visitor; runAction then returns false without a visit.
  if (!Chain)
    return nullptr;
  Chain = addProgressPrinter(std::move(Chain), tool, streams,
                             visitConfiguration);
  if (!Chain)
    return nullptr;
  Chain = addPrescanPrinter(std::move(Chain), tool, streams,
                            visitConfiguration);
  if (!Chain)
    return nullptr;
  // Outermost: the progress printer lets every invocation through.
  return makeVisitor<RepeatedInvocationsFilter>(std::move(Chain));
}

void SIMDTableParallelizationAction::printErrors() {
  printRewriteErrors(streams, results.errors);
}

void SIMDTableParallelizationAction::report() {
  // Buffered text goes out first, then the errors, the table and the summary, so the table is not
  // mixed with messages from the visit.
  endBuffering();
  printErrors();
  printSimdVectorizationReport(tool, streams, request.Variants, results.simd);
  streams.log << "\n";
  printRunSummary(streams.log, visitConfiguration, stats,
                  (streams.flags & Testable) != 0);
  passErrorStatus();
}

bool selectsSimdTableAction(const RewriteRequest &Request,
                            VisitConfiguration &Configuration,
                            TargetCompilerCache &Compilers,
                            OutputStreams &Streams) {
  // The request is tested before the compilers are looked up, so other requests cause neither a
  // lookup nor a warning.
  if (!Request.CompilerDrivenMode || !areAllVariantsSimd(Request.Variants))
    return false;
  // Null when the run has no compilation database.
  ZQOpaqueCompilationDB *Database =
      Configuration.compilationDatabase
          ? Configuration.compilationDatabase->get()
          : nullptr;
  if (countDatabaseCompilers(Database, Compilers) == 1)
    return true;
  std::vector<TargetCompilerInfo *> Found =
      collectDatabaseCompilers(Database, Compilers);
  // Finding no compiler also rejects the table, but silently; the warning is for two or more,
  // which it lists by name.
  if (Found.size() > 1) {
    std::vector<std::string> Names;
    for (const TargetCompilerInfo *Compiler : Found)
      Names.push_back(Compiler->name);
    // With warnings switched off the text goes to the null stream, so the message needs no second
    // condition. The return value is the same either way.
    llvm::raw_ostream &OS =
        (Streams.flags & Warnings)
            ? Streams.beginWarning()
            : static_cast<llvm::raw_ostream &>(Streams.nullStream);
    OS << "vectorization report is not supported with more than one target "
          "compiler: "
       << formatQuotedList(Names) << "\n";
  }
  return false;
}

} // namespace talvo

/*
 * Chooses the action for a rewrite request and holds the base that the rewrite actions share.
 * createRewriteAction tests the special cases first and falls back to directive insertion, or
 * prints an error and returns null. The chosen action builds its filtered visitor pipeline, runs
 * the visit, and reports only if that visit succeeded without collected errors. Each action prints
 * through its own streams, so an error noted there must be copied to the main streams before the
 * run's status can reflect it.
 */
#include "driver/RewriteActions.h"

#include "autofix/DirectivesVisitors.h"
#include "autofix/RewriteFilterChain.h"
#include "autofix/RewriteResultMessages.h"
#include "autofix/RewriteResultPrinter.h"
#include "cli/ArgumentOptions.h"
#include "cli/Tool.h"
#include "driver/FortranModernisationActions.h"
#include "driver/LoopInterchangeAction.h"
#include "driver/ModuleConfigs.h"
#include "driver/RewriteAllAction.h"
#include "driver/SimdTableAction.h"
#include "driver/VisitConfiguration.h"
#include "driver/visitors/ProgressPrinters.h"
#include "support/DisplayNames.h"
#include "support/VariantPredicates.h"
#include "visitors/InvocationFilters.h"
#include "visitors/MakeVisitor.h"
#include "visitors/MultipleVisitor.h"

#include "llvm/ADT/StringExtras.h"

namespace talvo {

namespace {

// Passed as the check list of every DefaultParallelizationAction, whichever directive variants the
// request names.
const std::vector<ZQCheckID> DirectiveCheckIds = {44, 45, 46, 47, 48,
                                                  49, 50, 51};

// The kinds that one request may combine freely; createRewriteAction refuses a request for
// directive insertion if any variant is of another kind.
constexpr AutoFixKind DirectiveKinds[] = {
    AutoFixKind::OmpParallelLoop,       AutoFixKind::OmpPrivatizedParallelLoop,
    AutoFixKind::OmpParallelTasking,    AutoFixKind::OmpParallelTaskloop,
    AutoFixKind::OmpTargetParallelLoop, AutoFixKind::OmpSimd,
    AutoFixKind::AccParallelLoop,       AutoFixKind::NativeParallel,
    AutoFixKind::ClangLoopVectorize,    AutoFixKind::GnuIvdep,
    AutoFixKind::IntelIvdep};

// The separator carries the inner quotes and the caller adds the outer ones: names A and B give
// A', 'B here, printed as 'A', 'B'. Without variants the result is empty.
std::string variantKindNames(const RewriteRequest &Request) {
  llvm::SmallVector<std::string, 4> Names;
  for (const CodeGenVariant &V : Request.Variants)
    Names.push_back(getAutoFixKindName(V.Kind).str());
  return llvm::join(Names, "', '");
}

void printRequestError(OutputStreams &Streams, const llvm::Twine &Text) {
  Streams.errorReported = true;
  beginErrorLine(Streams.error, Streams.programName) << Text << "\n";
}

} // namespace

// --- RewriteAction

RewriteAction::RewriteAction(Tool &TheTool, OutputStreams &MainStreams,
                             VisitConfiguration &Configuration,
                             TargetCompilerCache &Compilers,
                             std::vector<ZQCheckID> CheckIds,
                             RewriteRequest Request)
    : AnalysisAction(TheTool, Configuration, Compilers),
      mainStreams(MainStreams), checkIds(std::move(CheckIds)), request(std::move(Request)) {}

// Succeeds only if the base visit succeeds and no errors were collected, since a visit can run to
// its end and still have gathered errors.
bool RewriteAction::visit(VisitorPtr Visitor) {
  // The configurations may have been built already; they are built here only if not, and must
  // exist before repeated selections can be dropped.
  if (!moduleConfigsBuilt)
    buildModuleConfigs(*this);
  dropRepeatedSelections(*this);
  bool Ok = AnalysisAction::visit(std::move(Visitor));
  if (Ok && !hasVisitErrors())
    return true;
  // Collected errors explain the failure themselves; the general message is added only when there
  // are none, so that a failed visit is never silent.
  printErrors();
  if (!hasVisitErrors())
    printRequestError(streams,
                      "the analysis did not complete; no file was rewritten");
  passErrorStatus();
  return false;
}

// Wraps from the inside out: selection filters, the optional whole-file branch, progress, prescan,
// and last the filter for repeated invocations. A null result from a stage is passed on as null,
// so the caller gets no partly built pipeline.
VisitorPtr RewriteAction::buildPipeline(VisitorPtr Main, VisitorPtr WholeFile,
                                        bool InnerLoops) {
  VisitationOptions Options(tool.arguments);
  Main = buildRewriteFilterChain(
      std::move(Main), Options.getInputFilters(), Options.getExcludeFilters(),
      streams, tool.arguments.hasGodMode(), InnerLoops,
      Options.analyzesIncludedFiles());
  VisitorPtr Joined = Main;
  if (WholeFile) {
    // This branch gets silent streams, so that its filters do not print beside those of the main
    // branch.
    WholeFile = buildWholeFileFilterChain(tool, std::move(WholeFile),
                                          getSilentOutputStreams(), InnerLoops);
    if (!Main || !WholeFile)
      return nullptr;
    Joined = makeMultipleVisitor({Main, WholeFile}, StopMode::WhenAny);
  }
  Joined = addProgressPrinter(std::move(Joined), tool, streams,
                              visitConfiguration);
  if (!Joined)
    return nullptr;
  Joined = addPrescanPrinter(std::move(Joined), tool, streams,
                             visitConfiguration);
  if (!Joined)
    return nullptr;
  // Outermost, as in the other analyses (the progress printer lets every
  // invocation through): the entries of one file after the first are
  // neither analysed again nor shown as progress steps.
  return makeVisitor<RepeatedInvocationsFilter>(std::move(Joined));
}

// Only ever sets the main flag: an error already noted there survives an action that had none.
void RewriteAction::passErrorStatus() {
  if (streams.errorReported)
    mainStreams.errorReported = true;
}

// --- DefaultParallelizationAction

DefaultParallelizationAction::DefaultParallelizationAction(
    Tool &TheTool, OutputStreams &MainStreams, VisitConfiguration &Configuration,
    TargetCompilerCache &Compilers, RewriteRequest Request)
    : RewriteAction(TheTool, MainStreams, Configuration, Compilers,
                    DirectiveCheckIds,
                    std::move(Request)) {}

VisitorPtr DefaultParallelizationAction::createVisitor() {
  bool GodMode = tool.arguments.hasGodMode();
  // True only for a single variant with a combined kind; two variants give false even if both have
  // one.
  bool InnerLoops = request.Variants.size() == 1 &&
                    request.Variants.front().CombinedKind.has_value();
  // The visitors receive the addresses of this action's members, so the action must outlive the
  // pipeline it returns.
  visitor = makeDirectivesVisitor(request, &results, &compilers, GodMode);
  // The whole-file visitor only lists other opportunities: it privatizes
  // nothing, so that it never fails where the user's selection does not.
  RewriteRequest WholeFileRequest = request;
  // Changes only the copy; the main visitor and the final report still use the names the user
  // gave.
  WholeFileRequest.PrivatizationNames.clear();
  wholeFileVisitor = makeDirectivesVisitor(WholeFileRequest, &wholeFileResults,
                                           &compilers, GodMode);
  return buildPipeline(visitor, wholeFileVisitor, InnerLoops);
}

void DefaultParallelizationAction::printErrors() {
  printRewriteErrors(streams, results.errors);
}

void DefaultParallelizationAction::report() {
  endBuffering();
  printErrors();
  printRewriteResults(results, wholeFileResults, request, tool.arguments,
                      streams);
  // Comes last, so that errors noted while printing the results also count.
  passErrorStatus();
}

// --- selection

std::unique_ptr<VisitAction> createRewriteAction(Tool &TheTool,
                                                 OutputStreams &MainStreams,
                                                 VisitConfiguration &Configuration,
                                                 TargetCompilerCache &Compilers) {
  RewritingOptions Options(TheTool.arguments);
  RewriteRequest Request = Options.getRewriteRequest();
  // These settings are completed before any branch below, because each branch moves the request
  // into its action.
  Request.CompilerDrivenMode = Configuration.compilerDrivenMode;
  Request.CommentsDisabled = Options.commentsDisabled();
  Request.Verbose = Options.isDetailed();
  if (Options.isEverything())
    return std::make_unique<RewriteAllOption>(
        TheTool, MainStreams, Configuration, Compilers, std::move(Request));
  // The single-variant cases are decided before the directive test, which would refuse a lone
  // LoopInterchange because that kind is not in DirectiveKinds.
  if (Request.Variants.size() == 1 &&
      isFortranModernisation(Request.Variants.front().Kind))
    return makeFortranModernisationAction(TheTool, MainStreams, Configuration,
                                          Compilers, std::move(Request));
  if (Request.Variants.size() == 1 &&
      Request.Variants.front().Kind == AutoFixKind::LoopInterchange)
    return std::make_unique<LoopInterchangeAction>(
        TheTool, MainStreams, Configuration, Compilers, std::move(Request));
  if (Request.Variants.empty() ||
      !areAllVariantsOfKinds(Request.Variants, DirectiveKinds,
                             std::size(DirectiveKinds))) {
    // Picks the message: OmpSimd with LoopInterchange has one directive kind and is reported as a
    // bad combination, while two LoopInterchange variants, or no variants at all, are reported as
    // not available.
    bool Mixed = !Request.Variants.empty() &&
                 llvm::any_of(Request.Variants, [&](const CodeGenVariant &V) {
                   return llvm::is_contained(DirectiveKinds, V.Kind);
                 });
    if (Mixed)
      printRequestError(MainStreams,
                        "these AutoFix variants cannot be applied together: '" +
                            variantKindNames(Request) + "'");
    else
      printRequestError(MainStreams, "the AutoFix '" +
                                         variantKindNames(Request) +
                                         "' is not available yet");
    return nullptr;
  }
  // Asked only once all variants are known to be directives; if it declines, the default action
  // takes the request.
  if (selectsSimdTableAction(Request, Configuration, Compilers, MainStreams))
    return std::make_unique<SIMDTableParallelizationAction>(
        TheTool, MainStreams, Configuration, Compilers, std::move(Request));
  return std::make_unique<DefaultParallelizationAction>(
      TheTool, MainStreams, Configuration, Compilers, std::move(Request));
}

} // namespace talvo

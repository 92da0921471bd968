/*
 * Carries out a rewrite request for one of five Fortran AutoFix kinds.
 * makeFortranModernisationAction() maps the kind to a report type, and that type selects the check
 * to fix and the wording of the output. createVisitor() then builds an AutofixVisitor for the
 * request and wraps it in progress printers, where the kind wants them, and in the filter chain.
 * After the visit report() prints the errors and goes through the visited files. A new report type
 * needs its own checkOf and getReportVocabulary specialisations, an instantiation of
 * printRewriteResults and a place in the switches.
 */
#include "driver/FortranModernisationActions.h"

#include "autofix/CheckAutoFix.h"
#include "autofix/RewriteFilterChain.h"
#include "autofix/RewrittenFileSink.h"
#include "cli/ArgumentOptions.h"
#include "cli/Tool.h"
#include "driver/VisitConfiguration.h"
#include "driver/visitors/ProgressPrinters.h"
#include "visitors/MakeVisitor.h"

#include "llvm/Support/FormatVariadic.h"

namespace talvo {

namespace {

/// What tells the visitors of the kinds apart.
struct VisitorTraits {
  VisitorKind visitorKind;
  llvm::StringLiteral name;
  bool showsProgress;
};

VisitorTraits getVisitorTraits(AutoFixKind Kind) {
  switch (Kind) {
  case AutoFixKind::InsertImplicitNone:
    return {VisitorKind::InsertImplicitNone, "InsertImplicitNone", true};
  case AutoFixKind::InsertArgumentIntent:
    return {VisitorKind::InsertArgumentIntent, "InsertArgumentIntent", true};
  case AutoFixKind::AdjustUseExprs:
    return {VisitorKind::AdjustUseExprs, "AdjustUseExprs", false};
  case AutoFixKind::AddExplicitSave:
    return {VisitorKind::AddExplicitSave, "AddExplicitSave", false};
  // Split initialisation has no case of its own and is served here, as is any kind not listed
  // above; a new kind therefore needs a case to get its own name.
  default:
    return {VisitorKind::SplitVariableInitialization, "SplitVariableInitialization", false};
  }
}

// The primary template has no definition. A report type without a specialisation fails to compile
// where its check is needed as a template argument, instead of running with a wrong check.
template <typename Report> constexpr ZQCheckID checkOf();
template <> constexpr ZQCheckID checkOf<InsertImplicitNoneReport>() { return 7; }
template <> constexpr ZQCheckID checkOf<ArgumentIntentReport>() { return 8; }
template <> constexpr ZQCheckID checkOf<AdjustUseExprsReport>() { return 55; }
template <> constexpr ZQCheckID checkOf<VariableInitializationReport>() { return 58; }

} // namespace

template <> ReportVocabulary getReportVocabulary<InsertImplicitNoneReport>() {
  return {"procedure", "insert implicit none", "[INFO] Inserted implicit none:",
          "[INFO] Failed to insert implicit none:", "procedures", "implicit none"};
}
template <> ReportVocabulary getReportVocabulary<ArgumentIntentReport>() {
  return {"procedure", "insert argument intent", "", "", "procedures",
          "argument intent insertion"};
}
template <> ReportVocabulary getReportVocabulary<AdjustUseExprsReport>() {
  return {"procedure", "adjust use expressions", "[INFO] Adjusted use expressions:",
          "[INFO] Failed to adjust use expressions:", "procedures", "adjust use expressions"};
}
template <> ReportVocabulary getReportVocabulary<VariableInitializationReport>() {
  return {"variable", "adjust variable initialization", "[INFO] Adjust variable initialization:",
          "[INFO] Failed to adjust variable initialization:", "variables",
          "adjust variable initialization"};
}

template <typename Report>
void printRewriteResults(const RewriteResults<Report> &Results, ParsedArguments &Arguments,
                         OutputStreams &Streams) {
  ReportVocabulary Words = getReportVocabulary<Report>();
  RewrittenFileSink Sink(Arguments, Streams);
  std::set<std::string> Handled;
  llvm::raw_ostream &OS = Streams.output;
  for (const llvm::SmallString<128> &File : Results.visitedFiles) {
    // The set holds absolute paths, so a file visited under two spellings is reported once. From
    // /work, src/a.f90 and /work/src/a.f90 give the same key, and the first spelling is the one
    // used for the lookups and messages below.
    if (!Handled.insert(makeAbsolutePath(File)).second)
      continue;
    bool Detailed = RewritingOptions(Arguments).isDetailed();
    std::vector<Report> Reports = collectFileReports(Results, File);
    if (!Reports.empty()) {
      OS << llvm::formatv("\nResults for file '{0}':\n", File);
      for (const Report &R : Reports) {
        printRewriteReport(OS, R, Words.elementNoun, Words.rewriteName, Words.successLabel,
                           Words.failureLabel, Detailed);
        OS << "\n";
      }
    }
    // Whether a rewrite exists is asked of the library and not derived from Reports: a file can
    // have reports and still no rewrite. It then gets its block above and also the message that
    // nothing was applied.
    if (libzq_Rewrites_size(Results.rewrites.get(), std::string(File).c_str()) != 0) {
      Sink.write(Results, File);
      continue;
    }
    // The last argument tells the printer whether the file already had a block of reports.
    printNoRewriteApplied(OS, Arguments.hasGodMode(), Words.pluralNoun, Words.noRewriteName,
                          File, {}, !Reports.empty());
    Sink.unchanged(File);
  }
}

// The template's body is in this .cpp, so other translation units can link only against the
// instantiations listed here.
template void printRewriteResults(const RewriteResults<InsertImplicitNoneReport> &,
                                  ParsedArguments &, OutputStreams &);
template void printRewriteResults(const RewriteResults<ArgumentIntentReport> &,
                                  ParsedArguments &, OutputStreams &);
template void printRewriteResults(const RewriteResults<AdjustUseExprsReport> &,
                                  ParsedArguments &, OutputStreams &);
template void printRewriteResults(const RewriteResults<VariableInitializationReport> &,
                                  ParsedArguments &, OutputStreams &);

template <typename Report>
FortranModernisationAction<Report>::FortranModernisationAction(
    Tool &TheTool, OutputStreams &MainStreams, VisitConfiguration &Configuration,
    TargetCompilerCache &Compilers, RewriteRequest Request, AutoFixKind Kind)
    : RewriteAction(TheTool, MainStreams, Configuration, Compilers, {checkOf<Report>()},
                    std::move(Request)),
      kind(Kind) {}

template <typename Report> VisitorPtr FortranModernisationAction<Report>::createVisitor() {
  VisitorTraits Traits = getVisitorTraits(kind);
  // Only the two kinds of explicit save and split initialisation ask the
  // library for a particular AutoFix; the others take the check's own.
  std::optional<AutoFixKind> FixKind;
  // Both kinds share one report type and one check, 58, so the check alone cannot tell which fix
  // is meant.
  if (kind == AutoFixKind::AddExplicitSave || kind == AutoFixKind::SplitVariableInitialization)
    FixKind = kind;
  VisitorPtr Visitor = makeVisitor<AutofixVisitor<Report, checkOf<Report>()>>(
      Traits.visitorKind, Traits.name, request, &results, FixKind);
  // Each printer wraps the visitor built so far and may return null. The second is therefore added
  // only if the first succeeded, and a null result ends createVisitor() before the filter chain is
  // built.
  if (Traits.showsProgress) {
    Visitor = addProgressPrinter(std::move(Visitor), tool, streams, visitConfiguration);
    if (Visitor)
      Visitor = addPrescanPrinter(std::move(Visitor), tool, streams, visitConfiguration);
    if (!Visitor)
      return nullptr;
  }
  ParsedArguments &Arguments = tool.arguments;
  VisitationOptions Options(Arguments);
  // The filter chain goes on last and so encloses the progress printers too: what it filters out
  // reaches neither them nor the fix.
  return buildRewriteFilterChain(std::move(Visitor), Options.getInputFilters(),
                                 Options.getExcludeFilters(), streams, Arguments.hasGodMode(),
                                 /*IncludesInnerLoops=*/false, Options.analyzesIncludedFiles());
}

template <typename Report> void FortranModernisationAction<Report>::printErrors() {
  printRewriteErrors(streams, results.errors);
}

// Buffering ends before anything is printed, and the errors come ahead of the per-file results.
// The error status is passed on once all output is done.
template <typename Report> void FortranModernisationAction<Report>::report() {
  endBuffering();
  printErrors();
  printRewriteResults(results, tool.arguments, streams);
  passErrorStatus();
}

bool isFortranModernisation(AutoFixKind Kind) {
  switch (Kind) {
  case AutoFixKind::InsertImplicitNone:
  case AutoFixKind::InsertArgumentIntent:
  case AutoFixKind::AdjustUseExprs:
  case AutoFixKind::AddExplicitSave:
  case AutoFixKind::SplitVariableInitialization:
    return true;
  default:
    return false;
  }
}

std::unique_ptr<VisitAction>
makeFortranModernisationAction(Tool &TheTool, OutputStreams &MainStreams,
                               VisitConfiguration &Configuration, TargetCompilerCache &Compilers,
                               RewriteRequest Request) {
  // Read before Make moves Request away. Variants must not be empty, because front() on an empty
  // container is undefined.
  AutoFixKind Kind = Request.Variants.front().Kind;
  // Tag carries only the report type; its value is not used. Make moves Request, so it may be
  // called just once, which the returning cases below ensure.
  auto Make = [&](auto Tag) -> std::unique_ptr<VisitAction> {
    using Report = decltype(Tag);
    return std::make_unique<FortranModernisationAction<Report>>(
        TheTool, MainStreams, Configuration, Compilers, std::move(Request), Kind);
  };
  switch (Kind) {
  case AutoFixKind::InsertImplicitNone:
    return Make(InsertImplicitNoneReport());
  case AutoFixKind::InsertArgumentIntent:
    return Make(ArgumentIntentReport());
  case AutoFixKind::AdjustUseExprs:
    return Make(AdjustUseExprsReport());
  // Explicit save and split initialisation both end here, but so would an unrelated kind. Test
  // with isFortranModernisation() before calling.
  default:
    return Make(VariableInitializationReport());
  }
}

} // namespace talvo

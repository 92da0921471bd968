// The AutoFix results that the report subcommand collects without
// rewriting anything: one result set per directive variant of its fixed
// table, and one per Fortran modernisation and loop AutoFix.
#ifndef TALVO_AUTOFIX_REPORTREWRITERESULTS_H
#define TALVO_AUTOFIX_REPORTREWRITERESULTS_H

#include "autofix/RewriteReports.h"
#include "support/RewriteRequest.h"
#include "visitors/AnalyzerVisitor.h"

#include "llvm/ADT/ArrayRef.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace talvo {

class TargetCompilerCache;
class Tool;
struct OutputStreams;
struct VectorizationReportResults;

/// What the SIMD variants need to be verified with the target compiler's
/// report: the report of the unchanged sources, which an outer filter
/// fills, the run's streams and tool.
struct ReportSimdVerification {
  VectorizationReportResults &unchanged;
  OutputStreams &streams;
  Tool &tool;
};

/// Kind, then combined kind (none first), then teams (without first), then
/// the compiler-driven kind.
struct CodeGenVariantOrder {
  bool operator()(const CodeGenVariant &A, const CodeGenVariant &B) const;
};

using DirectiveResultsMap =
    std::map<CodeGenVariant, RewriteResults<ParallelizationReport>,
             CodeGenVariantOrder>;

struct ReportRewriteResults {
  DirectiveResultsMap directives;
  RewriteResults<LoopInterchangeReport> loopInterchange;
  RewriteResults<InsertImplicitNoneReport> implicitNone;
  RewriteResults<ArgumentIntentReport> argumentIntent;
  RewriteResults<AdjustUseExprsReport> adjustUseExprs;
};

/// The directive variants the report tries, in the order it visits them.
llvm::ArrayRef<CodeGenVariant> getReportDirectiveVariants();

/// One directive visitor per variant of the table, each filling its entry
/// of Results.directives (created here). With Simd, the visitors of the
/// SIMD variants are verified with the compiler's report.
std::vector<VisitorPtr>
makeReportDirectiveVisitors(ReportRewriteResults &Results,
                            TargetCompilerCache &Compilers,
                            bool CompilerDrivenMode, bool IgnoreRestrictions,
                            const std::optional<ReportSimdVerification> &Simd);

/// The key of a variant among Variants: the kind's name, preceded by the
/// combined kind's name and "+" when it has one, followed by "+teams" when
/// Variants also holds the same variant without teams.
std::string getVariantKey(const CodeGenVariant &Variant,
                          const DirectiveResultsMap &Variants);

} // namespace talvo

#endif

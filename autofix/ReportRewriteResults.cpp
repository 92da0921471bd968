/*
 * Sets up the report's AutoFix attempts and names their results. makeReportDirectiveVisitors walks
 * the fixed variant table, gives each variant its own visitor and entry in Results.directives,
 * then adds four visitors that fill the other result sets. CodeGenVariantOrder decides which
 * variants share an entry, and getVariantKey consults that map to choose a name.
 */
#include "autofix/ReportRewriteResults.h"

#include "autofix/CVRSIMDScopeFilter.h"
#include "autofix/CheckAutoFix.h"
#include "autofix/DirectivesVisitors.h"
#include "autofix/LoopInterchangeFix.h"
#include "support/DisplayNames.h"
#include "support/VariantPredicates.h"
#include "visitors/MakeVisitor.h"

#include <tuple>

using namespace llvm;

namespace talvo {

bool CodeGenVariantOrder::operator()(const CodeGenVariant &A,
                                     const CodeGenVariant &B) const {
  // Variants with equal keys would share one map entry. has_value stands before value_or, so a
  // plain variant sorts ahead of a combined one of the same kind whatever value Unknown has:
  // OmpSimd alone precedes OmpSimd combined with OmpParallelLoop.
  auto Key = [](const CodeGenVariant &V) {
    return std::make_tuple(V.Kind, V.CombinedKind.has_value(),
                           V.CombinedKind.value_or(AutoFixKind::Unknown),
                           V.Teams, V.CompilerDrivenKind);
  };
  return Key(A) < Key(B);
}

namespace {

CodeGenVariant variant(AutoFixKind Kind, bool Teams,
                       std::optional<AutoFixKind> Combined = std::nullopt) {
  CodeGenVariant V;
  V.Kind = Kind;
  V.Teams = Teams;
  V.CombinedKind = Combined;
  return V;
}

// In the combined rows Kind is the SIMD part and CombinedKind the parallel one.
// OmpTargetParallelLoop is the only kind listed both with and without teams.
const CodeGenVariant ReportVariants[] = {
    variant(AutoFixKind::NativeParallel, true),
    variant(AutoFixKind::OmpParallelLoop, true),
    variant(AutoFixKind::OmpParallelTaskloop, true),
    variant(AutoFixKind::OmpParallelTasking, true),
    variant(AutoFixKind::AccParallelLoop, false),
    variant(AutoFixKind::OmpTargetParallelLoop, true),
    variant(AutoFixKind::OmpTargetParallelLoop, false),
    variant(AutoFixKind::OmpSimd, true),
    variant(AutoFixKind::ClangLoopVectorize, true),
    variant(AutoFixKind::GnuIvdep, true),
    variant(AutoFixKind::IntelIvdep, true),
    variant(AutoFixKind::OmpSimd, true, AutoFixKind::OmpTargetParallelLoop),
    variant(AutoFixKind::OmpSimd, true, AutoFixKind::OmpParallelLoop),
};

} // namespace

ArrayRef<CodeGenVariant> getReportDirectiveVariants() { return ReportVariants; }

std::vector<VisitorPtr>
makeReportDirectiveVisitors(ReportRewriteResults &Results,
                            TargetCompilerCache &Compilers,
                            bool CompilerDrivenMode, bool IgnoreRestrictions,
                            const std::optional<ReportSimdVerification> &Simd) {
  std::vector<VisitorPtr> Visitors;
  for (const CodeGenVariant &Variant : ReportVariants) {
    RewriteRequest Request;
    Request.Variants.push_back(Variant);
    Request.CompilerDrivenMode = CompilerDrivenMode;
    Request.Verbose = true;
    // std::map leaves its elements in place when others are inserted, so the slot pointers held by
    // earlier visitors stay valid as the loop goes on. Results must outlive the returned visitors.
    RewriteResults<ParallelizationReport> &Slot =
        Results.directives.try_emplace(Variant).first->second;
    VisitorPtr Visitor =
        makeDirectivesVisitor(Request, &Slot, &Compilers, IgnoreRestrictions);
    // The filter takes over the variant's visitor and works on the same slot that visitor fills.
    if (Simd && areAllVariantsSimd(Request.Variants))
      Visitor = makeVisitor<CVRSIMDScopeFilter>(
          std::move(Visitor), Simd->unchanged, Compilers, Simd->streams,
          Simd->tool, Slot, /*CompileInvocations=*/false);
    Visitors.push_back(std::move(Visitor));
  }
  // The memory and modernisation families, each with the check's own fix.
  RewriteRequest Plain;
  Plain.CompilerDrivenMode = CompilerDrivenMode;
  Plain.Verbose = true;
  auto Family = [&](auto Visitor) { Visitors.push_back(std::move(Visitor)); };
  Family(makeVisitor<LoopInterchangeVisitor>(Plain, &Results.loopInterchange));
  Family(makeVisitor<AutofixVisitor<InsertImplicitNoneReport, 7>>(
      VisitorKind::InsertImplicitNone, "InsertImplicitNone", Plain, &Results.implicitNone, std::nullopt));
  Family(makeVisitor<AutofixVisitor<ArgumentIntentReport, 8>>(
      VisitorKind::InsertArgumentIntent, "InsertArgumentIntent", Plain, &Results.argumentIntent, std::nullopt));
  Family(makeVisitor<AutofixVisitor<AdjustUseExprsReport, 55>>(
      VisitorKind::AdjustUseExprs, "AdjustUseExprs", Plain, &Results.adjustUseExprs, std::nullopt));
  return Visitors;
}

std::string getVariantKey(const CodeGenVariant &Variant,
                          const DirectiveResultsMap &Variants) {
  std::string Key;
  if (Variant.CombinedKind)
    Key = (getAutoFixKindName(*Variant.CombinedKind) + "+").str();
  Key += getAutoFixKindName(Variant.Kind);
  // The suffix appears only where two entries need telling apart. With the whole table in the map,
  // OmpTargetParallelLoop with teams finds its twin and ends in "+teams", while OmpParallelLoop,
  // also with teams, has no twin and keeps its bare name.
  if (Variant.Teams) {
    CodeGenVariant WithoutTeams = Variant;
    WithoutTeams.Teams = false;
    if (Variants.count(WithoutTeams))
      Key += "+teams";
  }
  return Key;
}

} // namespace talvo

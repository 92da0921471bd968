/*
 * Generates parallelization and vectorization directives while walking scopes and analyses, and
 * reports what came of the attempts. On the way in, enterScope notes whether some variant suits
 * the scope, enterAnalysisConfig skips the analysis if none does, and visitUsedVariable gathers
 * variables for privatization. On the way out, exitAnalysis calls generateDirectives, which
 * deposits rewrites in the shared results. The simple visitor applies the requested variants to a
 * loop one after another; the combined one holds back an outer loop's rewrite until a loop inside
 * it succeeds. Both rely on per-scope stacks that enterScope and exitScope must keep in step.
 */
#include "autofix/DirectivesVisitors.h"

#include "compilers/TargetCompilerCache.h"
#include "support/EngineStrings.h"
#include "support/PluralizeAdapter.h"
#include "support/QuotedList.h"
#include "support/VariantPredicates.h"

#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/Path.h"

namespace talvo {

namespace {

using ScopeHandle = EngineHandle<ZQOpaqueScope>;
using GeneratorHandle = EngineHandle<ZQOpaqueCodeGenerator>;
using ConfigHandle = EngineHandle<ZQOpaqueCodeGenConfig>;

// Native parallelization lists two codes because either kind of candidate will do;
// generateDirectives stops at the first one the library confirms.
llvm::SmallVector<int, 2> candidateCodes(AutoFixParadigm Paradigm) {
  switch (Paradigm) {
  case AutoFixParadigm::MultiThreading:
  case AutoFixParadigm::Taskloop:
  case AutoFixParadigm::Tasking:
    return {ZQCandidate_Multithreading};
  case AutoFixParadigm::Offloading:
  case AutoFixParadigm::OffloadingWithoutTeams:
    return {ZQCandidate_Offloading};
  case AutoFixParadigm::Simd:
    return {ZQCandidate_Simd};
  case AutoFixParadigm::NativeParallelization:
    return {ZQCandidate_Multithreading, ZQCandidate_Offloading};
  default:
    return {ZQCandidate_None};
  }
}

bool isVectorization(AutoFixKind Kind) {
  return getAutoFixParadigm(Kind, true) == AutoFixParadigm::Simd;
}

bool isCompatible(ZQOpaqueScope *Scope, int Technology) {
  int Answer =
      libzq_Scope_isCurrentParallelizationCompatibleWithTechnology(Scope,
                                                                   Technology);
  return Answer != 0 && Answer != -1;
}

ConfigHandle makeConfig(ZQOpaqueAnalysis *Analysis, AutoFixKind Kind,
                        bool Teams, int CompilerDrivenKind,
                        bool DisableComments) {
  ConfigHandle Config(
      libzq_CodeGenConfig_create(Analysis, static_cast<int>(Kind)),
      libzq_CodeGenConfig_dispose);
  if (!Config)
    return Config;
  if (DisableComments)
    libzq_CodeGenConfig_disableComments(Config.get());
  libzq_CodeGenConfig_setTeams(Config.get(), Teams ? 1 : 0);
  libzq_CodeGenConfig_setCompilerDrivenKind(Config.get(), CompilerDrivenKind);
  return Config;
}

void appendMessages(std::vector<EngineMessage> &Out, ZQOpaqueMessageList *List,
                    bool Success) {
  // Ownership of List passes to this function, so callers hand over fresh lists and must not
  // dispose of them.
  EngineHandle<ZQOpaqueMessageList> Owned(List, libzq_MessageList_dispose);
  std::vector<EngineMessage> All = collectEngineMessages(List);
  if (!Success)
    All = filterEngineMessages(All, MessageSeverity::Warning);
  Out.insert(Out.end(), All.begin(), All.end());
}

bool positionsEqual(ZQOpaquePosition *P, llvm::StringRef Path,
                    uint64_t Offset) {
  // An invalid position matches only an empty path. That is the form in which
  // CombinedSimdDirectivesVisitor stores an outer loop whose position was invalid, so such a loop
  // can still be recognised.
  if (!P || !libzq_Position_isValid(P))
    return Path.empty();
  const char *File = libzq_Position_getFilePath(P);
  return !Path.empty() && File && Path == File &&
         libzq_Position_getFileOffset(P) == Offset;
}

} // namespace

// Teams changes the answer only for OmpTargetParallelLoop. The kinds that are cast directly rely
// on their enumerator values being usable as technology codes, so renumbering them would break the
// mapping. An empty result means the variant is never tried on a scope.
std::optional<int> getParallelTechnology(AutoFixKind Kind, bool Teams) {
  switch (Kind) {
  case AutoFixKind::OmpParallelLoop:
  case AutoFixKind::OmpPrivatizedParallelLoop:
    return ZQTechnology_OmpParallelLoop;
  case AutoFixKind::OmpParallelTasking:
    return ZQTechnology_OmpParallelTasking;
  case AutoFixKind::OmpParallelTaskloop:
    return ZQTechnology_OmpParallelTaskloop;
  case AutoFixKind::OmpTargetParallelLoop:
    return Teams ? ZQTechnology_OmpTargetTeams : ZQTechnology_OmpTarget;
  case AutoFixKind::OmpSimd:
    return ZQTechnology_OmpSimd;
  case AutoFixKind::AccParallelLoop:
  case AutoFixKind::NativeParallel:
  case AutoFixKind::ClangLoopVectorize:
  case AutoFixKind::GnuIvdep:
  case AutoFixKind::IntelIvdep:
    return static_cast<int>(Kind);
  default:
    return std::nullopt;
  }
}

// --- ParallelizationVisitor

VisitResult
ParallelizationVisitor::enterScope(EngineHandle<ZQOpaqueScope> &Scope) {
  // Computed before this scope is pushed, so it speaks of enclosing scopes only. Inside a loop
  // that already got a parallel directive, only vectorization variants are considered.
  bool InParallel = llvm::is_contained(parallelized, true);
  bool Compatible = false;
  for (const CodeGenVariant &Variant : rewriteRequest.Variants) {
    std::optional<int> Technology =
        getParallelTechnology(Variant.Kind, Variant.Teams);
    if (InParallel && !isVectorization(Variant.Kind))
      continue;
    if (Technology && isCompatible(Scope.get(), *Technology)) {
      Compatible = true;
      break;
    }
  }
  // One entry goes on each stack per scope, whatever the answer, so that exitScope can pop one
  // from each.
  scopeCompatible.push_back(Compatible);
  parallelized.push_back(false);
  return DirectivesVisitor::enterScope(Scope);
}

// Marks the innermost open scope. Scopes entered below it see the mark, and it disappears when
// exitScope pops the entry, so sibling loops are unaffected.
void ParallelizationVisitor::markParallelized() {
  if (!parallelized.empty())
    parallelized.back() = true;
}

VisitResult
ParallelizationVisitor::exitScope(EngineHandle<ZQOpaqueScope> &Scope) {
  if (!scopeCompatible.empty())
    scopeCompatible.pop_back();
  if (!parallelized.empty())
    parallelized.pop_back();
  inLoop = false;
  return DirectivesVisitor::exitScope(Scope);
}

ParallelizationReport ParallelizationVisitor::makeReport(AutoFixKind Kind,
                                                         bool Teams) const {
  ParallelizationReport R;
  R.opportunityDepth = opportunityDepth;
  R.location = scopes.empty()
                   ? std::nullopt
                   : makeFilePositionFromPointer(&scopes.back().begin(),
                                                 functionName);
  R.paradigm = getAutoFixParadigm(Kind, Teams);
  R.isLoop = inLoop;
  return R;
}

VisitResult ParallelizationVisitor::enterAnalysisConfig(
    EngineHandle<ZQOpaqueAnalysisConfig> &) {
  // When no variant suits the scope, a report is still added for each requested variant, so the
  // loop does not vanish from the results although its analysis is skipped.
  if (!scopeCompatible.empty() && scopeCompatible.back())
    return VisitResult::Continue;
  for (const CodeGenVariant &Variant : rewriteRequest.Variants)
    results->addReport(makeReport(Variant.Kind, Variant.Teams));
  return VisitResult::SkipChildren;
}

VisitResult
ParallelizationVisitor::enterAnalysis(EngineHandle<ZQOpaqueAnalysis> &) {
  // Names are resolved per analysis; variables left from the previous one could otherwise satisfy
  // or duplicate a privatization name.
  usedVariables.clear();
  return VisitResult::Continue;
}

VisitResult
ParallelizationVisitor::visitUsedVariable(ZQOpaqueUsedVariable *&Used) {
  usedVariables.emplace_back(libzq_UsedVariable_getVariable(Used),
                             libzq_Variable_dispose);
  return VisitResult::Continue;
}

VisitResult
ParallelizationVisitor::enterInvocation(ZQOpaqueInvocation *&Invocation) {
  if (rewriteRequest.CompilerDrivenMode && compilerCache) {
    TargetCompilerLookup Lookup =
        getInvocationCompiler(*compilerCache, Invocation);
    if (!Lookup.hasProblem && Lookup.info) {
      for (CodeGenVariant &Variant : rewriteRequest.Variants) {
        int Kind = static_cast<int>(Lookup.info->kind);
        // Native parallelization is limited to compiler kinds 15, 18 and 21 unless restrictions
        // are ignored. With another kind, such as 7, the message is stored and the visit stops
        // before the invocation is passed on.
        if (!ignoreRestrictions &&
            Variant.Kind == AutoFixKind::NativeParallel && Kind != 15 &&
            Kind != 18 && Kind != 21) {
          std::vector<std::string> Inputs;
          unsigned Count = libzq_Invocation_getNumberOfInputs(Invocation);
          for (unsigned I = 0; I < Count; ++I)
            Inputs.push_back(
                takeEngineString(libzq_Invocation_getInput(Invocation, I))
                    .value_or(""));
          results->errors.push_back(llvm::formatv(
              "Compiler '{0}' for invocation of {1} {2} is not among the "
              "supported compilers for native parallelization: ifx, ftnfe, "
              "nvfortran",
              Lookup.info->displayName, zq::PluralizeAdapter("file", Count),
              formatQuotedList(Inputs)));
          return VisitResult::Stop;
        }
        // Stored in the request itself, from where SimpleDirectivesVisitor::exitAnalysis reads it
        // for the analyses that follow this invocation.
        Variant.CompilerDrivenKind = Kind;
      }
    }
  }
  return LocationTrackVisitor::enterInvocation(Invocation);
}

// A false return makes generateDirectives return empty, which its callers turn into the end of the
// visit.
bool ParallelizationVisitor::configureExplicitPrivatization(
    ZQOpaqueCodeGenConfig *Config) {
  for (const std::string &Name : rewriteRequest.PrivatizationNames) {
    ZQOpaqueVariable *Found = nullptr;
    for (const EngineHandle<ZQOpaqueVariable> &Variable : usedVariables) {
      EngineHandle<ZQOpaqueIdentifer> Id(libzq_Variable_getName(Variable.get()),
                                         libzq_Identifier_dispose);
      if (!libzq_Identifier_compareWith(Id.get(), Name.c_str()))
        continue;
      // The scan continues after a match so that a second variable of the same name is noticed:
      // for name t and variables t, i, t the third entry triggers the error, because the name
      // alone cannot say which one is meant.
      if (Found) {
        results->errors.push_back(
            llvm::formatv("Invalid configuration for code generation. "
                          "Multiple variables with the same name '{0}'.",
                          Name));
        return false;
      }
      Found = Variable.get();
    }
    if (!Found) {
      results->errors.push_back(llvm::formatv(
          "Invalid configuration for code generation. Variable '{0}' not "
          "found.",
          Name));
      return false;
    }
    libzq_CodeGenConfig_addReductionVar(Config, Found, 4);
  }
  return true;
}

// Has three outcomes: empty for an invalid privatization request, a report from
// collectCodeGenResults when the library accepts the candidate, and otherwise a plain report that
// no code was generated.
std::optional<ParallelizationReport>
ParallelizationVisitor::generateDirectives(ZQOpaqueAnalysis *Analysis,
                                           AutoFixKind Kind, bool Teams,
                                           int CompilerDrivenKind,
                                           bool DryRun) {
  ZQOpaqueScopeInsight *Insight = libzq_Analysis_getScopeInsight(Analysis);
  AutoFixParadigm Paradigm = getAutoFixParadigm(Kind, Teams);
  bool Candidate = false;
  for (int Code : candidateCodes(Paradigm))
    if (libzq_ScopeInsight_isCandidateToAutoParallelize(Insight, Code)) {
      Candidate = true;
      break;
    }
  // The library is asked about the variant's own teams flag, as when the
  // scope was entered.
  std::optional<int> Technology = getParallelTechnology(Kind, Teams);
  // A loop nested in one that got a parallel directive takes vectorization
  // only.
  bool InParallel =
      !parallelized.empty() &&
      llvm::is_contained(llvm::ArrayRef(parallelized).drop_back(), true);
  // The entry of the loop itself is left out of the test, since an earlier variant may have marked
  // it. With the stack false, true the current loop still takes a further parallel variant; with
  // true, false it is nested, and a variant other than vectorization loses its technology here.
  if (InParallel && !isVectorization(Kind))
    Technology.reset();
  if (Candidate && Technology) {
    ScopeHandle Scope(libzq_ScopeInsight_getScope(Insight), libzq_Scope_dispose);
    if (isCompatible(Scope.get(), *Technology)) {
      ConfigHandle Config =
          makeConfig(Analysis, Kind, Teams, CompilerDrivenKind,
                     rewriteRequest.CommentsDisabled);
      if (!configureExplicitPrivatization(Config.get()))
        return std::nullopt;
      GeneratorHandle Generator(libzq_CodeGenerator_create(Config.get()),
                                libzq_CodeGenerator_dispose);
      results->minimumSoftwareVersions.insert(
          libzq_CodeGenerator_getMiniumSoftwareVersionRequired(
              Generator.get()));
      return collectCodeGenResults(Generator.get(), Analysis, Paradigm,
                                   DryRun);
    }
  }
  ParallelizationReport R = makeReport(Kind, Teams);
  // The SIMD attributes are filled in even without generated code, because the comparison rows
  // derive the reason for a No from them.
  R.simdAttributes = libzq_ScopeInsight_getSIMDAttributes(Insight);
  return R;
}

ParallelizationReport ParallelizationVisitor::collectCodeGenResults(
    ZQOpaqueCodeGenerator *Generator, ZQOpaqueAnalysis *Analysis,
    AutoFixParadigm Paradigm, bool DryRun) {
  ParallelizationReport R;
  R.isOpportunity = true;
  R.simdAttributes =
      libzq_ScopeInsight_getSIMDAttributes(libzq_Analysis_getScopeInsight(Analysis));
  R.incompleteActions = libzq_CodeGenerator_getIncompleteActions(Generator);
  R.opportunityDepth = opportunityDepth;
  R.location = scopes.empty() ? std::nullopt
                              : makeFilePositionFromPointer(
                                    &scopes.back().begin(), functionName);
  R.paradigm = Paradigm;
  R.isLoop = inLoop;
  // Success is judged by the number of rewrites. A dry run sets codegenSuccess the same way but
  // deposits nothing, which lets the combined visitor test an outer loop without committing to it.
  if (libzq_CodeGenerator_getNumberOfRewrites(Generator) != 0) {
    if (!DryRun)
      libzq_CodeGenerator_dump(Generator, results->rewrites.get());
    R.codegenSuccess = true;
  }
  if (rewriteRequest.Verbose) {
    appendMessages(R.messages, libzq_Analysis_getMessages(Analysis),
                   R.codegenSuccess);
    appendMessages(R.messages, libzq_CodeGenerator_getMessages(Generator),
                   R.codegenSuccess);
  }
  return R;
}

// --- SimpleDirectivesVisitor

namespace {

bool isFortranPath(llvm::StringRef Path) {
  std::string Ext = llvm::sys::path::extension(Path).lower();
  return llvm::is_contained({".f", ".for", ".ftn", ".fpp", ".f77", ".f90", ".f95",
                             ".f03", ".f08"},
                            Ext);
}

bool stacksOffloadingStandards(const RewriteRequest &Request) {
  bool Acc = false, Omp = false;
  for (const CodeGenVariant &Variant : Request.Variants) {
    Acc |= Variant.Kind == AutoFixKind::AccParallelLoop;
    Omp |= Variant.Kind == AutoFixKind::OmpTargetParallelLoop;
  }
  return Acc && Omp;
}

} // namespace

VisitResult
SimpleDirectivesVisitor::exitAnalysis(EngineHandle<ZQOpaqueAnalysis> &Analysis) {
  // Fortran has no preprocessor guard to keep them apart, and a compiler
  // that enables OpenACC and OpenMP rejects the directives of both on one
  // loop.
  if (stacksOffloadingStandards(rewriteRequest) && !scopes.empty()) {
    ZQOpaquePosition *Begin = scopes.back().begin().get();
    const char *Path = Begin && libzq_Position_isValid(Begin)
                           ? libzq_Position_getFilePath(Begin)
                           : nullptr;
    // Stops before the first variant is generated, so neither standard's directives reach the
    // rewrites for this loop.
    if (Path && isFortranPath(Path)) {
      results->errors.push_back(llvm::formatv(
          "OpenACC and OpenMP offloading directives cannot be combined on "
          "the Fortran loop at '{0}:{1}': a compiler that enables both "
          "rejects them; apply one of the variants",
          Path, libzq_Position_getLine(Begin)).str());
      return VisitResult::Stop;
    }
  }
  for (const CodeGenVariant &Variant : rewriteRequest.Variants) {
    std::optional<ParallelizationReport> R =
        generateDirectives(Analysis.get(), Variant.Kind, Variant.Teams,
                           Variant.CompilerDrivenKind, /*DryRun=*/false);
    if (!R)
      return VisitResult::Stop;
    // Vectorization leaves the loop unmarked, so it does not bar loops inside it from parallel
    // directives. The mark does not hinder later variants of this same loop, as generateDirectives
    // ignores the last stack entry.
    if (R->codegenSuccess && !isVectorization(Variant.Kind))
      markParallelized();
    results->addReport(*R);
  }
  return VisitResult::Continue;
}

// --- CombinedSimdDirectivesVisitor

CombinedSimdDirectivesVisitor::CombinedSimdDirectivesVisitor(
    RewriteRequest Request, RewriteResults<ParallelizationReport> *Results,
    TargetCompilerCache *Compilers, bool IgnoreRestrictions)
    : ParallelizationVisitor(VisitorKind::CombinedSimdDirectives,
                             std::move(Request), Results, Compilers,
                             IgnoreRestrictions) {
  if (!rewriteRequest.Variants.empty())
    variant = rewriteRequest.Variants.back();
}

VisitResult
CombinedSimdDirectivesVisitor::exitScope(EngineHandle<ZQOpaqueScope> &Scope) {
  // Looks at scopes before the base class has handled the exit. If the attempt failed with two
  // scopes open, leaving a scope while three are open changes nothing, and leaving one while two
  // are open allows the next loop to be tried as outer.
  if (failedOuterDepth && scopes.size() <= *failedOuterDepth) {
    awaitingOuterLoop = true;
    failedOuterDepth.reset();
  }
  if (outerLoopScope) {
    EngineHandle<ZQOpaquePosition> Begin(
        libzq_Scope_getBeginPosition(Scope.get()), libzq_Position_dispose);
    // Depth and start position must both match, so that leaving a nested loop, or another scope at
    // the same depth, does not end the outer loop early.
    if (scopes.size() == outerLoopScope->depth &&
        positionsEqual(Begin.get(), outerLoopScope->path,
                       outerLoopScope->offset)) {
      awaitingOuterLoop = true;
      outerLoopScope.reset();
    }
  }
  return ParallelizationVisitor::exitScope(Scope);
}

VisitResult CombinedSimdDirectivesVisitor::exitAnalysis(
    EngineHandle<ZQOpaqueAnalysis> &Analysis) {
  // After an outer loop has failed neither state is set, and the loops nested in it are passed
  // over until exitScope sets awaitingOuterLoop again.
  if (!awaitingOuterLoop && !outerLoopScope)
    return VisitResult::Continue;
  awaitingOuterLoop = false;
  AutoFixKind OuterKind = variant.CombinedKind.value_or(AutoFixKind::Unknown);
  if (!outerLoopScope) {
    opportunityDepth = 0;
    // The dry run answers whether the outer directive can be generated without depositing it; it
    // may go out only once an inner loop succeeds.
    std::optional<ParallelizationReport> Outer =
        generateDirectives(Analysis.get(), OuterKind, variant.Teams,
                           variant.CompilerDrivenKind, /*DryRun=*/true);
    if (!Outer)
      return VisitResult::Stop;
    if (!Outer->codegenSuccess) {
      // Loops nested in an unsuitable outer loop get nothing; the next loop
      // after it is tried as an outer loop again.
      failedOuterDepth = scopes.size();
      return VisitResult::Continue;
    }
    if (!scopes.empty()) {
      ZQOpaquePosition *Begin = scopes.back().begin().get();
      bool Valid = Begin && libzq_Position_isValid(Begin);
      const char *File = Valid ? libzq_Position_getFilePath(Begin) : nullptr;
      outerLoopScope = OuterLoop{scopes.size(), File ? File : "",
                                 Valid ? libzq_Position_getFileOffset(Begin)
                                       : 0};
    }
    ConfigHandle Config =
        makeConfig(Analysis.get(), OuterKind, variant.Teams,
                   variant.CompilerDrivenKind, rewriteRequest.CommentsDisabled);
    // The dry run's generator is gone by now, so a second one is created and kept. If no inner
    // loop succeeds, the next suitable outer loop replaces both pending values, and the earlier
    // ones leave neither report nor rewrite.
    pendingOuterGenerator = GeneratorHandle(
        libzq_CodeGenerator_create(Config.get()), libzq_CodeGenerator_dispose);
    pendingOuterReport = std::move(*Outer);
    return VisitResult::Continue;
  }
  // The report takes its depth from this member, so 1 marks the inner loop. It is reset before the
  // result is examined, so that the early returns below cannot leave it at 1.
  opportunityDepth = 1;
  std::optional<ParallelizationReport> Inner =
      generateDirectives(Analysis.get(), variant.Kind, variant.Teams,
                         variant.CompilerDrivenKind, /*DryRun=*/false);
  opportunityDepth = 0;
  if (!Inner)
    return VisitResult::Stop;
  if (!Inner->codegenSuccess)
    return VisitResult::Continue;
  // The first successful inner loop releases the outer report and rewrite ahead of its own; after
  // the reset, further inner loops add only themselves.
  if (pendingOuterReport) {
    results->addReport(*pendingOuterReport);
    libzq_CodeGenerator_dump(pendingOuterGenerator.get(),
                             results->rewrites.get());
    pendingOuterReport.reset();
    pendingOuterGenerator.reset();
  }
  results->addReport(*Inner);
  return VisitResult::Continue;
}

std::unique_ptr<ParallelizationVisitor>
makeDirectivesVisitor(const RewriteRequest &Request,
                      RewriteResults<ParallelizationReport> *Results,
                      TargetCompilerCache *Compilers,
                      bool IgnoreRestrictions) {
  // CombinedKind is honoured only for a request with exactly one variant; with two or more the
  // simple visitor is chosen.
  if (Request.Variants.size() == 1 && Request.Variants.front().CombinedKind)
    return std::make_unique<CombinedSimdDirectivesVisitor>(
        Request, Results, Compilers, IgnoreRestrictions);
  return std::make_unique<SimpleDirectivesVisitor>(Request, Results, Compilers,
                                                   IgnoreRestrictions);
}

} // namespace talvo

// Visitors that insert parallelization and vectorization directives: for
// every analysed section and requested variant they ask the library's code
// generator for the directives and file one report per attempt.
#ifndef TALVO_AUTOFIX_DIRECTIVESVISITORS_H
#define TALVO_AUTOFIX_DIRECTIVESVISITORS_H

#include "autofix/RewriteReports.h"
#include "support/RewriteRequest.h"
#include "visitors/LocationTrackVisitor.h"

#include "llvm/ADT/SmallVector.h"

#include <memory>
#include <optional>

namespace talvo {

class TargetCompilerCache;

/// Tracks the location and records every file the visit enters.
template <typename Report>
class DirectivesVisitor : public LocationTrackVisitor {
public:
  DirectivesVisitor(VisitorKind Kind, RewriteRequest Request,
                    RewriteResults<Report> *Results)
      : LocationTrackVisitor(Kind), rewriteRequest(std::move(Request)),
        results(Results) {}

  VisitResult enterScope(EngineHandle<ZQOpaqueScope> &Scope) override {
    if (auto Where = scopeBegin(Scope.get()))
      results->addVisitedFile(Where->getPath());
    return LocationTrackVisitor::enterScope(Scope);
  }

  VisitResult visitInputFile(llvm::StringRef Path) override {
    LocationTrackVisitor::visitInputFile(Path);
    results->addVisitedFile(currentFile.value_or("<unknown>"));
    return VisitResult::Continue;
  }

protected:
  static std::optional<FilePosition> scopeBegin(ZQOpaqueScope *Scope) {
    return makeFilePosition(
        EngineHandle<ZQOpaquePosition>(libzq_Scope_getBeginPosition(Scope),
                                       libzq_Position_dispose),
        "");
  }

  RewriteRequest rewriteRequest;
  RewriteResults<Report> *results;
};

/// The technology code of a kind for the library's compatibility test.
std::optional<int> getParallelTechnology(AutoFixKind Kind, bool Teams);

class ParallelizationVisitor
    : public DirectivesVisitor<ParallelizationReport> {
public:
  ParallelizationVisitor(VisitorKind Kind, RewriteRequest Request,
                         RewriteResults<ParallelizationReport> *Results,
                         TargetCompilerCache *Compilers,
                         bool IgnoreRestrictions)
      : DirectivesVisitor(Kind, std::move(Request), Results),
        compilerCache(Compilers), ignoreRestrictions(IgnoreRestrictions) {}

  VisitResult enterScope(EngineHandle<ZQOpaqueScope> &Scope) override;
  VisitResult exitScope(EngineHandle<ZQOpaqueScope> &Scope) override;
  VisitResult
  enterAnalysisConfig(EngineHandle<ZQOpaqueAnalysisConfig> &Config) override;
  VisitResult enterAnalysis(EngineHandle<ZQOpaqueAnalysis> &Analysis) override;
  VisitResult visitUsedVariable(ZQOpaqueUsedVariable *&Used) override;
  VisitResult enterInvocation(ZQOpaqueInvocation *&Invocation) override;

  /// One attempt for one section and variant; empty only when the explicit
  /// privatization could not be configured.
  std::optional<ParallelizationReport>
  generateDirectives(ZQOpaqueAnalysis *Analysis, AutoFixKind Kind, bool Teams,
                     int CompilerDrivenKind, bool DryRun);

protected:
  ParallelizationReport makeReport(AutoFixKind Kind, bool Teams) const;
  ParallelizationReport collectCodeGenResults(ZQOpaqueCodeGenerator *Generator,
                                              ZQOpaqueAnalysis *Analysis,
                                              AutoFixParadigm Paradigm,
                                              bool DryRun);
  bool configureExplicitPrivatization(ZQOpaqueCodeGenConfig *Config);

  /// Marks the innermost scope as given a parallel directive: the loops
  /// nested in it then take vectorization directives only.
  void markParallelized();

  llvm::SmallVector<bool, 4> scopeCompatible;
  /// Per open scope: it received a multithreading, offloading or native
  /// directive in this visit.
  llvm::SmallVector<bool, 4> parallelized;
  TargetCompilerCache *compilerCache;
  unsigned opportunityDepth = 0;
  bool ignoreRestrictions;
  std::vector<EngineHandle<ZQOpaqueVariable>> usedVariables;
};

/// Every variant, loop by loop.
class SimpleDirectivesVisitor : public ParallelizationVisitor {
public:
  SimpleDirectivesVisitor(RewriteRequest Request,
                          RewriteResults<ParallelizationReport> *Results,
                          TargetCompilerCache *Compilers,
                          bool IgnoreRestrictions)
      : ParallelizationVisitor(VisitorKind::SimpleDirectives,
                               std::move(Request), Results, Compilers,
                               IgnoreRestrictions) {}

  VisitResult exitAnalysis(EngineHandle<ZQOpaqueAnalysis> &Analysis) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "SimpleDirectives";
  }
};

/// A combined variant: the parallel kind on an outer loop, the SIMD kind on
/// loops nested in it. The outer directive is written only once an inner
/// loop took its SIMD directive.
class CombinedSimdDirectivesVisitor : public ParallelizationVisitor {
public:
  CombinedSimdDirectivesVisitor(RewriteRequest Request,
                                RewriteResults<ParallelizationReport> *Results,
                                TargetCompilerCache *Compilers,
                                bool IgnoreRestrictions);

  VisitResult exitScope(EngineHandle<ZQOpaqueScope> &Scope) override;
  VisitResult exitAnalysis(EngineHandle<ZQOpaqueAnalysis> &Analysis) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "MultiSimdDirectives";
  }

private:
  /// Where the outer loop being worked on begins: its depth in the scope
  /// stack and its begin position (path and offset).
  struct OuterLoop {
    size_t depth;
    std::string path;
    uint64_t offset;
  };

  CodeGenVariant variant;
  std::optional<OuterLoop> outerLoopScope;
  std::optional<ParallelizationReport> pendingOuterReport;
  EngineHandle<ZQOpaqueCodeGenerator> pendingOuterGenerator;
  bool awaitingOuterLoop = true;
  /// The scope depth of an outer loop whose attempt failed, until it ends.
  std::optional<size_t> failedOuterDepth;
};

std::unique_ptr<ParallelizationVisitor>
makeDirectivesVisitor(const RewriteRequest &Request,
                      RewriteResults<ParallelizationReport> *Results,
                      TargetCompilerCache *Compilers, bool IgnoreRestrictions);

} // namespace talvo

#endif

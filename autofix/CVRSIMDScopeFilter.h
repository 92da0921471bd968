// Compiler-driven SIMD rewrites with one target compiler: records how each
// invocation is compiled and which loops the compiler vectorizes already
// (those are not analysed), and at the end of the visit writes the
// rewritten sources, compiles them again with the vectorization report and
// builds one comparison row per loop.
#ifndef TALVO_AUTOFIX_CVRSIMDSCOPEFILTER_H
#define TALVO_AUTOFIX_CVRSIMDSCOPEFILTER_H

#include "autofix/RewriteReports.h"
#include "autofix/SimdVerificationData.h"
#include "visitors/CompilerVectorizationReportFilter.h"

#include <optional>
#include <string>

namespace talvo {

class Tool;

/// The reports of the compiles of the rewritten files, by source path.
struct SimdVerification {
  VectorizationStatusMap statuses;
  VectorizationMessageMap messages;
};

class CVRSIMDScopeFilter : public CompilerVectorizationReportFilter {
public:
  /// With CompileInvocations clear the filter relies on an outer filter
  /// that compiles every invocation into Unchanged already.
  CVRSIMDScopeFilter(VisitorPtr Inner, VectorizationReportResults &Unchanged,
                     TargetCompilerCache &Compilers, OutputStreams &Streams,
                     Tool &TheTool,
                     RewriteResults<ParallelizationReport> &Results,
                     bool CompileInvocations = true);

  VisitResult enterScope(EngineHandle<ZQOpaqueScope> &Scope) override;
  VisitResult exitScope(EngineHandle<ZQOpaqueScope> &Scope) override;
  VisitResult
  enterAnalysisConfig(EngineHandle<ZQOpaqueAnalysisConfig> &Config) override;
  VisitResult enterInvocation(ZQOpaqueInvocation *&Invocation) override;
  VisitResult endVisitation() override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "CVRSIMDScopeFilter";
  }

private:
  void buildComparisonRows(const SimdVerification &Verification);

  int openLoops = 0;
  SimdVerificationData *simdData;
  Tool *tool;
  RewriteResults<ParallelizationReport> *rewriteResults;
  bool compileInvocations;
};

/// Writes the rewritten files, compiles them with the report, and writes
/// the rewrites to their destination (in place, OutputFile or "-"); none
/// when the verification could not take place.
std::optional<SimdVerification> verifySimdWithCompilerReport(
    RewriteResults<ParallelizationReport> &Results, SimdCompilerRunMap &Runs,
    Tool &TheTool, OutputStreams &Streams,
    const std::optional<std::string> &OutputFile);

/// Removes Path; a missing file is no failure, another one a warning.
void removeTemporaryFile(llvm::StringRef Path, OutputStreams &Streams);

} // namespace talvo

#endif

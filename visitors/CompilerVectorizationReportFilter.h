// Compiler-driven mode: compiles every analysed invocation once more with
// the target compiler's vectorization report, and holds back the
// vectorization checks of loops the compiler vectorized by itself.
#ifndef TALVO_VISITORS_COMPILERVECTORIZATIONREPORTFILTER_H
#define TALVO_VISITORS_COMPILERVECTORIZATIONREPORTFILTER_H

#include "compilers/PrivateDirectory.h"
#include "compilers/VectorizationReportMaps.h"
#include "visitors/ComposedVisitor.h"

namespace talvo {

class TargetCompilerCache;
struct OutputStreams;

/// What the report compiles of one visit gathered; kept by the action.
struct VectorizationReportResults : VectorizationReportMaps {
  /// Invocations whose report compile failed; they were analysed without
  /// report data.
  uint64_t failedCompiles = 0;
};

class CompilerVectorizationReportFilter : public ComposedVisitor {
public:
  CompilerVectorizationReportFilter(VisitorPtr Inner,
                                    VectorizationReportResults &Results,
                                    TargetCompilerCache &Compilers,
                                    OutputStreams &Streams)
      : CompilerVectorizationReportFilter(
            VisitorKind::CompilerVectorizationReportFilter, std::move(Inner),
            Results, Compilers, Streams) {}

  VisitResult visitCheck(ZQOpaqueCheck *&Check) override;
  VisitResult enterInvocation(ZQOpaqueInvocation *&Invocation) override;
  VisitResult endVisitation() override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "CompilerVectorizationReport";
  }

protected:
  CompilerVectorizationReportFilter(VisitorKind Kind, VisitorPtr Inner,
                                    VectorizationReportResults &Results,
                                    TargetCompilerCache &Compilers,
                                    OutputStreams &Streams)
      : ComposedVisitor(Kind, std::move(Inner)), results(&Results),
        compilers(&Compilers), streams(&Streams) {
    // What killed runs' report compiles left in the temporary folder.
    removeLeftoverCompileFolders();
  }

  /// Runs the report compile of the invocation; false when it failed.
  bool compileInvocation(ZQOpaqueInvocation *Invocation);

  VectorizationReportResults *results;
  TargetCompilerCache *compilers;
  OutputStreams *streams;
};

} // namespace talvo

#endif

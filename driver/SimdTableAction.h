// SIMD directives in compiler-driven mode with one target compiler: the
// rewrite is verified with the compiler's vectorization report and shown
// as the SIMD vectorization table.
#ifndef TALVO_DRIVER_SIMDTABLEACTION_H
#define TALVO_DRIVER_SIMDTABLEACTION_H

#include "driver/RewriteActions.h"

namespace talvo {

class CVRSIMDScopeFilter;

class SIMDTableParallelizationAction : public RewriteAction {
public:
  SIMDTableParallelizationAction(Tool &TheTool, OutputStreams &MainStreams,
                                 VisitConfiguration &Configuration,
                                 TargetCompilerCache &Compilers,
                                 RewriteRequest Request);

  VisitorPtr createVisitor() override;
  void report() override;
  void printErrors() override;

protected:
  bool hasVisitErrors() const override { return !results.errors.empty(); }

private:
  RewriteResults<ParallelizationReport> results;
  std::shared_ptr<CVRSIMDScopeFilter> scopeFilter;
};

/// Whether a directive request goes to the SIMD table action: SIMD kinds
/// only, compiler-driven mode and one target compiler. With several
/// compilers it warns on Streams that the table is not available.
bool selectsSimdTableAction(const RewriteRequest &Request,
                            VisitConfiguration &Configuration,
                            TargetCompilerCache &Compilers,
                            OutputStreams &Streams);

} // namespace talvo

#endif

// Analysis of one loop: which variables it uses and how, its compute
// pattern per variable (forall, reduction, sparse reduction, recurrence),
// memory access patterns, data-scoping clauses, footprints and operation
// counts.
#ifndef ZQ_ANALYSIS_LOOPANALYSIS_H
#define ZQ_ANALYSIS_LOOPANALYSIS_H

#include "model/Analysis.h"

#include <memory>

namespace zq {

/// Analyses a loop as configured (temporaries privatised).
std::unique_ptr<ZQOpaqueAnalysis> analyzeLoop(const ZQOpaqueAnalysisConfig &Config);

} // namespace zq

#endif

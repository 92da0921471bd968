// Loop distribution (fission) of an innermost loop: the dependence graph
// between the statements of its body, built on the dependence test of the
// element accesses and on the compute pattern of each variable, its
// strongly connected components, and the order of the loops that running
// each group of components in a loop of its own takes.
#ifndef ZQ_ANALYSIS_LOOPDISTRIBUTION_H
#define ZQ_ANALYSIS_LOOPDISTRIBUTION_H

#include "model/Analysis.h"

#include <optional>
#include <vector>

namespace zq {

/// A statement of the loop's body that writes a variable.
struct LoopStatement {
  unsigned Index = 0;     // the statement number its uses carry
  ZQOpaquePosition Where; // its first character the front end saw
  std::vector<const Use *> Uses;
};

/// A loop-carried dependence: From, in an earlier iteration, and To touch
/// one element or scalar. Both are the same use for a write that may meet
/// itself (a scatter through an index array).
struct CarriedDependence {
  const Use *From = nullptr, *To = nullptr;
};

/// One loop of the distributed form: its statements (indices into
/// LoopDistribution::Statements, in source order), and whether a
/// dependence cycle between iterations keeps it sequential.
struct DistributedLoop {
  bool Sequential = false;
  std::vector<unsigned> Statements;
};

struct LoopDistribution {
  std::vector<LoopStatement> Statements;
  /// The loops in the order they must run; adjacent loops differ in
  /// whether they are sequential.
  std::vector<DistributedLoop> Loops;
  /// A dependence of the first sequential cycle.
  CarriedDependence Blocking;
  /// Scalars written in one loop and used in another (temporaries, or the
  /// values of a recurrence read beside it): each must become an array
  /// with an element per iteration.
  std::vector<const VarInfo *> Promoted;
};

/// The distribution of an innermost countable loop of unit step whose body
/// runs straight through (no conditional, early exit, call to an unknown
/// function, escaping address or whole-array statement); none otherwise.
std::optional<LoopDistribution> distributeLoop(const ScopeNode &Loop,
                                               const ZQOpaqueAnalyzedSection &Section);

} // namespace zq

#endif

// One record per loop scope of the visit: where the loop begins, how deep it
// is nested, its compute patterns, whether the library analysed it or can
// parallelise it, and the checks reported inside it.
#ifndef TALVO_RESULTS_LOOPSUMMARY_H
#define TALVO_RESULTS_LOOPSUMMARY_H

#include "results/LoopExtents.h"
#include "support/EngineEnums.h"
#include "support/FilePosition.h"
#include "visitors/LocationTrackVisitor.h"

#include "llvm/ADT/SmallVector.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace talvo {

/// A small set of compute patterns: up to two values kept inline in the
/// order they came; a third distinct value moves them all into an ordered
/// set, which then yields them in ascending order.
class ComputePatternSet {
public:
  void insert(ComputePattern Pattern);
  bool empty() const { return small.empty() && large.empty(); }
  size_t size() const { return large.empty() ? small.size() : large.size(); }
  bool contains(ComputePattern Pattern) const;
  /// The values in the set's order.
  llvm::SmallVector<ComputePattern, 4> values() const;

private:
  llvm::SmallVector<ComputePattern, 2> small;
  std::set<ComputePattern> large;
};

/// The library's tri-state answer: -1 is not applicable, 0 no, else yes.
TriState toTriState(int Answer);

struct LoopSummaryData {
  std::optional<FilePosition> beginPosition;
  ComputePatternSet computePatterns;
  bool analyzed = false;
  bool autoParallelizable = false;
  TriState parallelized = TriState::NotApplicable;
  bool unresolvedDependencies = false;
  std::map<ZQCheckID, uint32_t> checks;
};

struct LoopSummaryRecord {
  LoopSummaryRecord(std::optional<FilePosition> Location, int32_t Depth,
                    LoopSummaryData &&Summary)
      : location(std::move(Location)), depth(Depth),
        summary(std::move(Summary)) {}

  std::optional<FilePosition> location;
  /// 0 for an outermost loop.
  int32_t depth;
  LoopSummaryData summary;
};

/// The begin position of a scope, with FunctionName; empty when the library
/// gives no usable position.
std::optional<FilePosition> getScopeBeginPosition(ZQOpaqueScope *Scope,
                                                  llvm::StringRef FunctionName);
/// The library's loop depth of a loop scope, minus one.
int32_t getLoopDepth(ZQOpaqueScope *Loop);

/// Appends one record per loop scope to its owner's vector. Analyses and
/// sections go to the record appended last; a check goes to the innermost
/// loop that contains its position, whenever the library reports it.
class LoopSummaryVisitor : public LocationTrackVisitor {
public:
  explicit LoopSummaryVisitor(std::vector<LoopSummaryRecord> &Records)
      : LocationTrackVisitor(VisitorKind::LoopSummary), records(&Records) {}

  VisitResult enterScope(EngineHandle<ZQOpaqueScope> &Scope) override;
  VisitResult enterAnalysis(EngineHandle<ZQOpaqueAnalysis> &Analysis) override;
  VisitResult enterAnalyzedSection(ZQOpaqueAnalyzedSection *&Section) override;
  VisitResult visitCheck(ZQOpaqueCheck *&Check) override;
  VisitResult enterInvocation(ZQOpaqueInvocation *&Invocation) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "LoopsSummary";
  }

  std::vector<LoopSummaryRecord> &getRecords() { return *records; }

private:
  std::vector<LoopSummaryRecord> *records;
  LoopExtents extents;
};

} // namespace talvo

#endif

/*
 * Builds one summary per loop and completes it as the visit goes on. Entering a loop scope appends
 * a record and remembers its source range. Analyses and analysed sections then add to the last
 * record, while a check is counted at the innermost loop whose range holds its first position. The
 * ranges are forgotten at each new invocation, but emptying the record list is left to its users.
 */
#include "results/LoopSummary.h"

#include "llvm/ADT/STLExtras.h"

namespace talvo {

namespace {

/// The argument of libzq_ScopeInsight_isAutoParallelizable that asks about
/// the loop's own AutoFix.
constexpr int AutoParallelizableQuery = 12;

EngineHandle<ZQOpaqueScope> cloneScope(ZQOpaqueScope *Scope) {
  return EngineHandle<ZQOpaqueScope>(libzq_Scope_clone(Scope),
                                     libzq_Scope_dispose);
}

} // namespace

void ComputePatternSet::insert(ComputePattern Pattern) {
  // The patterns are in one container at a time: once large is in use, small is empty and stays
  // so.
  if (!large.empty()) {
    large.insert(Pattern);
    return;
  }
  if (llvm::is_contained(small, Pattern))
    return;
  if (small.size() < 2) {
    small.push_back(Pattern);
    return;
  }
  // The third distinct pattern moves the set over: with two in small, large ends up with three.
  // The clear comes last because small is the source of the copy.
  large.insert(small.begin(), small.end());
  large.insert(Pattern);
  small.clear();
}

bool ComputePatternSet::contains(ComputePattern Pattern) const {
  return large.empty() ? llvm::is_contained(small, Pattern)
                       : large.count(Pattern) != 0;
}

// Values come in insertion order while small is in use, and in the iteration order of large after
// the move.
llvm::SmallVector<ComputePattern, 4> ComputePatternSet::values() const {
  if (large.empty())
    return llvm::SmallVector<ComputePattern, 4>(small.begin(), small.end());
  return llvm::SmallVector<ComputePattern, 4>(large.begin(), large.end());
}

TriState toTriState(int Answer) {
  if (Answer == -1)
    return TriState::NotApplicable;
  // The test for -1 has to come first, or that answer would count as Yes here.
  return Answer == 0 ? TriState::No : TriState::Yes;
}

std::optional<FilePosition> getScopeBeginPosition(ZQOpaqueScope *Scope,
                                                  llvm::StringRef FunctionName) {
  std::optional<EngineHandle<ZQOpaquePosition>> Begin;
  Begin.emplace(libzq_Scope_getBeginPosition(Scope), libzq_Position_dispose);
  return makeFilePosition(Begin, FunctionName);
}

int32_t getLoopDepth(ZQOpaqueScope *Loop) {
  // Makes the depth count from 0: the library's 1 becomes 0 and its 3 becomes 2.
  return libzq_LoopScope_getLoopDepth(Loop) - 1;
}

VisitResult LoopSummaryVisitor::enterScope(EngineHandle<ZQOpaqueScope> &Scope) {
  LocationTrackVisitor::enterScope(Scope);
  if (!libzq_Scope_isLoopScope(Scope.get()))
    return VisitResult::Continue;
  EngineHandle<ZQOpaqueScope> Clone = cloneScope(Scope.get());
  LoopSummaryData Summary;
  Summary.beginPosition = getScopeBeginPosition(Clone.get(), functionName);
  Summary.parallelized = toTriState(libzq_Scope_isParallelized(Clone.get()));
  records->emplace_back(getScopeBeginPosition(Scope.get(), functionName),
                        getLoopDepth(Clone.get()), std::move(Summary));
  // The index is that of the record just appended, so this must follow emplace_back.
  extents.add(records->size() - 1, Scope.get());
  return VisitResult::Continue;
}

VisitResult LoopSummaryVisitor::enterInvocation(ZQOpaqueInvocation *&Invocation) {
  // Ranges kept from the last invocation would carry indexes into a list that may have been
  // emptied since.
  extents.clear();
  return LocationTrackVisitor::enterInvocation(Invocation);
}

VisitResult
LoopSummaryVisitor::enterAnalysis(EngineHandle<ZQOpaqueAnalysis> &Analysis) {
  if (records->empty())
    return VisitResult::Continue;
  LoopSummaryData &Summary = records->back().summary;
  Summary.analyzed = true;
  Summary.autoParallelizable =
      libzq_ScopeInsight_isAutoParallelizable(
          libzq_Analysis_getScopeInsight(Analysis.get()),
          AutoParallelizableQuery) != 0;
  return VisitResult::Continue;
}

VisitResult
LoopSummaryVisitor::enterAnalyzedSection(ZQOpaqueAnalyzedSection *&Section) {
  if (records->empty())
    return VisitResult::Continue;
  LoopSummaryData &Summary = records->back().summary;
  bool NotApplicable = false;
  unsigned Count = libzq_AnalyzedSection_getUsedVariableCount(Section);
  for (unsigned I = 0; I < Count; ++I) {
    auto Kind = static_cast<uint32_t>(libzq_UsedVariable_getParallelPatternKind(
        libzq_AnalyzedSection_getUsedVariable(Section, I)));
    // Tested before the range check, so NotApplicable is recorded wherever its value lies. Other
    // kinds up to Sequential are left out of the set.
    if (Kind == static_cast<uint32_t>(ComputePattern::NotApplicable))
      NotApplicable = true;
    else if (Kind <= static_cast<uint32_t>(ComputePattern::Sequential))
      continue;
    Summary.computePatterns.insert(static_cast<ComputePattern>(Kind));
  }
  // One NotApplicable variable is enough to ignore this section's dependencies. The flag is only
  // ever set, so a later section cannot take back what an earlier one found.
  if (!NotApplicable &&
      libzq_AnalyzedSection_containsUnresolvedDependencies(Section))
    Summary.unresolvedDependencies = true;
  return VisitResult::Continue;
}

VisitResult LoopSummaryVisitor::visitCheck(ZQOpaqueCheck *&Check) {
  std::optional<size_t> Loop = extents.findEnclosing(Check);
  // The list can be emptied by another holder while the ranges remain, so the index is checked
  // before use.
  if (Loop && *Loop < records->size())
    ++(*records)[*Loop].summary.checks[libzq_Check_getID(Check)];
  return VisitResult::Continue;
}

} // namespace talvo

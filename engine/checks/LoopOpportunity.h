// What the opportunity checks of a loop share: the loop's pattern as a
// whole and the directive AutoFixes it can take.
#ifndef ZQ_CHECKS_LOOPOPPORTUNITY_H
#define ZQ_CHECKS_LOOPOPPORTUNITY_H

#include "model/Analysis.h"
#include "model/Check.h"
#include "model/SourceTexts.h"

#include <initializer_list>

namespace zq {

/// The pattern of a loop that has work to share: forall when it only
/// writes independent elements, a reduction when it also combines values
/// with one operator, sparse when it updates elements through an index.
enum class LoopPattern { None, Forall, Reduction, Sparse };

LoopPattern patternOf(const ZQOpaqueAnalyzedSection &Section);

/// Whether a directive annotates the loop or a loop around it.
bool underDirective(const ScopeNode &Loop);

/// The fewest iterations that pay for starting threads or moving data to a
/// device, and for vector instructions, in a loop whose trip count is a
/// constant.
constexpr long long ParallelMinimumTrips = 16;
constexpr long long VectorizationMinimumTrips = 4;

/// Whether the loop runs too few times for the candidates of Code
/// (ZQCandidate_* bits): the checks report no such opportunity, and no
/// directive is written for it.
bool tooShortFor(const ScopeNode &Loop, int Code);

/// Offers the AutoFix kinds that generate code for the loop (the loop's
/// file is the one they change).
void offerAutoFixes(ZQOpaqueCheck &C, const ScopeNode &Loop, const ZQOpaqueAnalysis &Analysis,
                    SourceTexts &Texts, std::initializer_list<int> Kinds);

} // namespace zq

#endif

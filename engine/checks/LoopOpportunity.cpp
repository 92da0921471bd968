/*
 * Judges a loop for the opportunity checks and fills in the AutoFixes a check can offer.
 * patternOf, underDirective and tooShortFor answer from the analysis and the scope tree alone,
 * while offerAutoFixes runs the code generator once per requested kind and records on the check
 * which kinds gave edits and why others were refused.
 */
#include "checks/LoopOpportunity.h"

#include "codegen/DirectiveGenerator.h"
#include "zq/CodeGen.h"
#include "zq/Model.h"

namespace zq {

// Sparse outranks a reduction, which outranks forall, whatever the order of the variables: forall,
// reduction, forall gives Reduction.
LoopPattern patternOf(const ZQOpaqueAnalyzedSection &Section) {
  LoopPattern P = LoopPattern::None;
  for (const ZQOpaqueUsedVariable &UV : Section.Variables) {
    if (UV.Compute == ZQComputePattern_Sparse)
      return LoopPattern::Sparse;
    if (UV.Compute == ZQComputePattern_Reduction)
      P = LoopPattern::Reduction;
    else if (UV.Compute == ZQComputePattern_Forall && P == LoopPattern::None)
      P = LoopPattern::Forall;
  }
  return P;
}

// The climb ends at the first scope that is not a loop, so a directive beyond it does not count.
bool underDirective(const ScopeNode &Loop) {
  for (const ScopeNode *N = &Loop; N && N->IsLoop; N = N->Parent.lock().get())
    if (N->Parallelized)
      return true;
  return false;
}

// An unknown trip count is not too short. The thread and device bits are tested before the SIMD
// one, so a count of 10 is too short for threads (16) but not for SIMD alone (4).
bool tooShortFor(const ScopeNode &Loop, int Code) {
  if (!Loop.TripCount)
    return false;
  long long Fewest = Code & (ZQCandidate_Multithreading | ZQCandidate_Offloading)
                         ? ParallelMinimumTrips
                     : Code & ZQCandidate_Simd ? VectorizationMinimumTrips
                                               : 0;
  return *Loop.TripCount < Fewest;
}

void offerAutoFixes(ZQOpaqueCheck &C, const ScopeNode &Loop, const ZQOpaqueAnalysis &Analysis,
                    SourceTexts &Texts, std::initializer_list<int> Kinds) {
  if (!Loop.Begin.FilePath)
    return;
  // Every kind, and every loop of the file, rewrites the same text.
  std::shared_ptr<const std::string> Source = Texts.text(*Loop.Begin.FilePath);
  if (!Source)
    return;
  for (int Kind : Kinds) {
    std::unique_ptr<ZQOpaqueCodeGenConfig> Config = makeCodeGenConfig(Analysis, Kind);
    Config->Comments = false;
    Config->SourceText = Source;
    std::unique_ptr<ZQOpaqueCodeGenerator> Generated = generateCode(*Config);
    if (!Generated->Edits.empty()) {
      C.AutoFixKinds.push_back(Kind);
      continue;
    }
    // The reason goes with the check, for the menus that say the AutoFix
    // is unavailable.
    static constexpr std::string_view Prefix = "cannot generate the AutoFix: ";
    for (const ZQOpaqueMessage &M : Generated->Messages)
      if (M.Description && M.Description->rfind(Prefix, 0) == 0) {
        C.AutoFixRefusals.emplace(Kind, M.Description->substr(Prefix.size()));
        break;
      }
  }
  // Added once, however many kinds succeeded.
  if (!C.AutoFixKinds.empty())
    C.FixableFiles.push_back(*Loop.Begin.FilePath);
}

} // namespace zq

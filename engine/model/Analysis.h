// The results of analysing a loop, and the objects behind the analysis
// handles of the visit: ZQOpaqueAnalysisConfig, ZQOpaqueAnalysis,
// ZQOpaqueScopeInsight, ZQOpaqueAnalyzedSection, ZQOpaqueUsedVariable,
// ZQOpaqueUsedVariableUse(List), ZQOpaqueMemoryAccess and ZQOpaqueMemoryFootprint.
#ifndef ZQ_MODEL_ANALYSIS_H
#define ZQ_MODEL_ANALYSIS_H

#include "model/DeferredPart.h"
#include "model/Message.h"
#include "model/Scope.h"
#include "model/SourceTexts.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ZQOpaqueMemoryFootprint {
  std::string Text;
};

struct ZQOpaqueMemoryAccess {
  int Type = 5; // AccessPattern
  std::string Details;
};

struct ZQOpaqueUsedVariableUse {
  ZQOpaquePosition Where;
  int Usage = 0; // AccessKind
  std::string Member;
  zq::VarRef Var; // the variable the use reads or writes
  std::optional<ZQOpaqueMemoryAccess> Access; // element accesses only
  std::optional<ZQOpaqueMemoryFootprint> Footprint;
};

struct ZQOpaqueUsedVariable {
  zq::VarRef Var;
  int Usage = 0;          // AccessKind
  int Compute = 0;        // ComputePattern
  int Memory = 0;         // MemoryPattern
  bool Temporary = false;
  std::string Clauses[3]; // OpenMP, OpenMP offload, OpenACC; empty = none
  std::optional<ZQOpaqueMemoryFootprint> Footprint;
  std::vector<ZQOpaqueUsedVariableUse> Uses;
};

struct ZQOpaqueUsedVariableUseList {
  std::vector<const ZQOpaqueUsedVariableUse *> Items;
};

struct ZQOpaqueAnalyzedSection {
  zq::ScopeRef Loop;
  std::vector<ZQOpaqueUsedVariable> Variables;
  bool Unresolved = false;
  bool Exact = true;
  zq::OpCounts Ops;
};

struct ZQOpaqueScopeInsight {
  zq::ScopeRef Loop;
  bool AutoParallelizable = false;
  int Candidates = 0; // ZQCandidate_* bits
  int SimdAttributes = 0;
};

namespace zq {

/// What the analysis of a loop found.
struct AnalysisContent {
  std::vector<ZQOpaqueAnalyzedSection> Sections;
  ZQOpaqueScopeInsight Insight;
  std::vector<ZQOpaqueMessage> Messages;
};

/// Where the content of analyses replayed from the database waits to be
/// read: the stored findings of a unit, each analysis at its offset.
using DeferredAnalyses = DeferredSource<AnalysisContent>;

} // namespace zq

struct ZQOpaqueAnalysis {
  ZQOpaqueAnalysis() = default;
  explicit ZQOpaqueAnalysis(zq::AnalysisContent Found) : Content(std::move(Found)) {}
  ZQOpaqueAnalysis(const ZQOpaqueAnalysis &) = delete;
  ZQOpaqueAnalysis &operator=(const ZQOpaqueAnalysis &) = delete;

  /// The analysed sections, what the analysis tells of the loop as a whole
  /// and its messages. An analysis replayed from the database reads them
  /// from the stored findings when they are first asked for: a replay that
  /// only reports the loop's checks never reads them.
  std::vector<ZQOpaqueAnalyzedSection> &sections() { return Content.get().Sections; }
  const std::vector<ZQOpaqueAnalyzedSection> &sections() const { return Content.get().Sections; }
  ZQOpaqueScopeInsight &insight() { return Content.get().Insight; }
  const ZQOpaqueScopeInsight &insight() const { return Content.get().Insight; }
  std::vector<ZQOpaqueMessage> &messages() { return Content.get().Messages; }
  const std::vector<ZQOpaqueMessage> &messages() const { return Content.get().Messages; }

  /// Leaves the content in Source at Offset until it is first asked for.
  void defer(std::shared_ptr<const zq::DeferredAnalyses> Source, size_t Offset) {
    Content.defer(std::move(Source), Offset);
  }

  /// The texts of the files of the loop's unit while the visit is in it:
  /// code generated for the loop then reads its file from there, not from
  /// the disk for every loop. Expired afterwards.
  std::weak_ptr<zq::SourceTexts> Texts;
  /// Whether the command compiles with GNU Fortran, whose faults some
  /// directive AutoFixes keep clear of.
  bool GnuFortran = false;

private:
  zq::DeferredPart<zq::AnalysisContent> Content;
};

struct ZQOpaqueAnalysisConfig {
  zq::ScopeRef Loop;
  // Variables the user declared temporary (privatised) for this loop.
  std::vector<const zq::VarInfo *> Temporaries;
  // Whether the loop's command compiles with GNU Fortran.
  bool GnuFortran = false;
};

#endif

// The results of analysing a loop, and the objects behind the analysis
// handles of the visit: ZQOpaqueAnalysisConfig, ZQOpaqueAnalysis,
// ZQOpaqueScopeInsight, ZQOpaqueAnalyzedSection, ZQOpaqueUsedVariable,
// ZQOpaqueUsedVariableUse(List), ZQOpaqueMemoryAccess and ZQOpaqueMemoryFootprint.
#ifndef ZQ_MODEL_ANALYSIS_H
#define ZQ_MODEL_ANALYSIS_H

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

struct ZQOpaqueAnalysis {
  std::vector<ZQOpaqueAnalyzedSection> Sections;
  ZQOpaqueScopeInsight Insight;
  std::vector<ZQOpaqueMessage> Messages;
  /// The texts of the files of the loop's unit while the visit is in it:
  /// code generated for the loop then reads its file from there, not from
  /// the disk for every loop. Expired afterwards.
  std::weak_ptr<zq::SourceTexts> Texts;
  /// Whether the command compiles with GNU Fortran, whose faults some
  /// directive AutoFixes keep clear of.
  bool GnuFortran = false;
};

struct ZQOpaqueAnalysisConfig {
  zq::ScopeRef Loop;
  // Variables the user declared temporary (privatised) for this loop.
  std::vector<const zq::VarInfo *> Temporaries;
  // Whether the loop's command compiles with GNU Fortran.
  bool GnuFortran = false;
};

#endif

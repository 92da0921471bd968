// The objects behind ZQOpaqueCheck and its parts: a check found by a visit,
// with its positions, related code, legacy constructs and AutoFix context.
#ifndef ZQ_MODEL_CHECK_H
#define ZQ_MODEL_CHECK_H

#include "model/Analysis.h"
#include "model/DeferredPart.h"
#include "model/Position.h"
#include "model/Rewrite.h"
#include "model/SharedPositions.h"
#include "model/Variable.h"
#include "zq/Common.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ZQOpaqueCheckRelatedCodeItem {
  ZQOpaquePosition Where;
  std::optional<std::string> Title;
};

struct ZQOpaqueCheckRelatedCode {
  std::optional<std::string> Subtitle;
  std::vector<ZQOpaqueCheckRelatedCodeItem> Items;
};

struct ZQOpaqueCheckLegacyConstruct {
  ZQOpaquePosition Where;
  int Offense = 0; // a legacy construct kind, see legacyConstructName
};

namespace zq {
/// The name of a legacy construct kind ("COMMON block", ...), or null.
inline const char *legacyConstructName(int Kind) {
  static constexpr const char *Names[] = {
      "COMMON block",      "EQUIVALENCE statement", "computed GOTO",     "arithmetic IF",
      "ENTRY statement",   "statement function",    "fixed-form source", "DATA statement",
      "assigned GOTO",     "non-block DO loop",     "PAUSE statement",   "implicit typing"};
  if (Kind < 0 || Kind >= static_cast<int>(sizeof(Names) / sizeof(Names[0])))
    return nullptr;
  return Names[Kind];
}
} // namespace zq

/// A name a Fortran modernisation fix declares or changes, with what it
/// inserts for it (an argument's intent: "in", "out" or "inout").
struct ZQOpaqueCheckFixName {
  std::string Name;
  std::string Insert;
  ZQOpaquePosition Declaration; // invalid when the name is not declared
};

struct ZQOpaqueCheckAutoFixContext {
  bool ScalarReduction = false;
  bool OnlyPureDirectives = false;
  std::optional<std::string> ProcedureName;
  ZQOpaquePosition Procedure, Variable, OuterLoop, InnerLoop;
  std::vector<zq::VarRef> ExplicitPrivatization;
  // Fortran modernisation fixes: where the new statement goes (`implicit
  // none`: after the unit's use and import statements) and the names.
  ZQOpaquePosition Insertion;
  std::vector<ZQOpaqueCheckFixName> Names;
};

/// A Fortran modernisation fix worked out when the check was found: the
/// edits of one file, or why there are none.
struct ZQOpaqueCheckFix {
  int Kind = 0; // AutoFixKind
  std::string Path;
  ZQOpaquePosition Where; // the procedure or variable it fixes
  std::vector<zq::Edit> Edits;
  std::vector<std::string> Notes; // what the edits do, one line each
  std::string Refusal;            // why there are no edits
};

namespace zq {
/// Where the related code of checks replayed from the database waits to be
/// read: the stored record of their unit, each check's at its offset.
using DeferredRelatedCode = DeferredSource<std::vector<ZQOpaqueCheckRelatedCode>>;
} // namespace zq

struct ZQOpaqueCheck {
  ZQCheckID Id = 0;
  zq::SharedPositions Positions; // the primary position first
  std::optional<std::string> Suggestion;
  /// The code the check points at, block by block. A check replayed from
  /// the database reads it when it is first asked for: a report of
  /// locations and titles only never reads it.
  const std::vector<ZQOpaqueCheckRelatedCode> &related() const { return Related.get(); }
  std::vector<ZQOpaqueCheckRelatedCode> &mutableRelated() { return Related.get(); }
  /// Leaves the related code in Source at Offset until it is first asked for.
  void deferRelated(std::shared_ptr<const zq::DeferredRelatedCode> Source, size_t Offset) {
    Related.defer(std::move(Source), Offset);
  }
  std::vector<ZQOpaqueCheckLegacyConstruct> Legacy;
  ZQOpaqueCheckAutoFixContext Context;
  // The AutoFix kinds the check offers, and the files they may change.
  std::vector<int> AutoFixKinds;
  std::vector<std::string> FixableFiles;
  // Why an AutoFix kind the check's loop was tried with has no edits.
  std::map<int, std::string> AutoFixRefusals;
  std::vector<ZQOpaqueCheckFix> Fixes;
  // The analysis of the check's loop, for directive AutoFixes.
  std::shared_ptr<const ZQOpaqueAnalysis> LoopAnalysis;

private:
  zq::DeferredPart<std::vector<ZQOpaqueCheckRelatedCode>> Related;
};

namespace zq {

/// A check found in a translation unit: a file check, or one that belongs
/// to the unit's function with index Function.
struct UnitCheck {
  static constexpr int FileLevel = -1;
  std::shared_ptr<ZQOpaqueCheck> Check;
  int Function = FileLevel;
};

} // namespace zq

#endif

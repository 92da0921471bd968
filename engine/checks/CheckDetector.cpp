/*
 * Runs the check detectors over a Fortran source, a translation unit or a loop and gathers what
 * they report. In the first two stages they write into one CheckCollector, which ties a function
 * check to the innermost body around its position, and guarded wraps each run so that a throwing
 * detector loses only its own checks. The loop stage uses a plain list per detector instead.
 * Checks kept from the source stage come back through Unit.Checks, and unitChecks merges and sorts
 * them with those of the unit stage.
 */
#include "checks/CheckDetector.h"

#include "checks/Detectors.h"
#include "checks/FortranUnits.h"

#include <algorithm>
#include <tuple>

namespace zq {

namespace {

// The returned reference points at the heap object, not into Found, so it stays usable when later
// checks make the vector grow.
ZQOpaqueCheck &newCheck(std::vector<UnitCheck> &Found, ZQCheckID Id, ZQOpaquePosition Where,
                        int Function) {
  auto C = std::make_shared<ZQOpaqueCheck>();
  C->Id = Id;
  C->Positions.push_back(std::move(Where));
  Found.push_back({C, Function});
  return *C;
}

// Both ends count as inside: a body from 10 to 40 holds offsets 10 and 40.
bool holds(const ScopeNode &Body, const ZQOpaquePosition &Where) {
  return Body.Begin.FilePath == Where.FilePath && Body.Begin.FileOffset <= Where.FileOffset &&
         Where.FileOffset <= Body.End.FileOffset;
}

// Source order: file, line, column, then the check's number.
bool before(const UnitCheck &A, const UnitCheck &B) {
  // Both checks need at least one position, since front() on an empty list is undefined; newCheck
  // gives its checks one.
  const ZQOpaquePosition &P = A.Check->Positions.front(), &Q = B.Check->Positions.front();
  return std::tie(P.FilePath, P.Line, P.Column, A.Check->Id) <
         std::tie(Q.FilePath, Q.Line, Q.Column, B.Check->Id);
}

} // namespace

ZQOpaqueCheck &CheckCollector::fileCheck(ZQCheckID Id, ZQOpaquePosition Where) {
  return newCheck(Found, Id, std::move(Where), UnitCheck::FileLevel);
}

ZQOpaqueCheck &CheckCollector::functionCheck(ZQCheckID Id, ZQOpaquePosition Where) {
  // Looked up in a statement of its own because the next one moves Where away, and the order in
  // which arguments are evaluated is not fixed.
  int F = functionAt(Where);
  return newCheck(Found, Id, std::move(Where), F);
}

int CheckCollector::functionAt(const ZQOpaquePosition &Where) {
  // Bodies nest or are apart. Of those that begin at or before Where, the
  // innermost that holds it is the first found going back from the last.
  auto BodyOf = [&](unsigned I) -> const ScopeNode & { return *Unit.Functions[I]->Body; };
  if (ByBegin.size() != Unit.Functions.size()) {
    ByBegin.resize(Unit.Functions.size());
    for (unsigned I = 0; I < ByBegin.size(); ++I)
      ByBegin[I] = I;
    // The ends and the indexes are swapped between the two sides to reverse their order. Bodies
    // 10-90 and 10-40 sort in that order, so the walk back meets the smaller first; of functions 2
    // and 5 with equal bodies it meets 2 first.
    std::sort(ByBegin.begin(), ByBegin.end(), [&](unsigned A, unsigned B) {
      const ScopeNode &X = BodyOf(A), &Y = BodyOf(B);
      // Same beginning: the larger first, then the later function first.
      return std::forward_as_tuple(X.Begin.FilePath, X.Begin.FileOffset, Y.End.FileOffset, B) <
             std::forward_as_tuple(Y.Begin.FilePath, Y.Begin.FileOffset, X.End.FileOffset, A);
    });
  }
  // Finds the first body that begins after Where, so one that begins exactly there is still a
  // candidate. With bodies 10-90, 20-30 and 40-60 and offset 70, the walk back rejects the last
  // two and returns the first.
  auto End = std::upper_bound(ByBegin.begin(), ByBegin.end(), Where, [&](const ZQOpaquePosition &W,
                                                                        unsigned I) {
    const ScopeNode &B = BodyOf(I);
    return std::forward_as_tuple(W.FilePath, W.FileOffset) <
           std::forward_as_tuple(B.Begin.FilePath, B.Begin.FileOffset);
  });
  for (auto It = End; It != ByBegin.begin();) {
    --It;
    const ScopeNode &B = BodyOf(*It);
    // The order is by file first, so no earlier entry can belong to the file of Where either.
    if (B.Begin.FilePath != Where.FilePath)
      break;
    if (holds(B, Where))
      return static_cast<int>(*It);
  }
  return UnitCheck::FileLevel;
}

const std::vector<std::unique_ptr<CheckDetector>> &checkDetectors() {
  static const std::vector<std::unique_ptr<CheckDetector>> All = makeCheckDetectors();
  return All;
}

// A detector that fails on unusual code reports nothing for the unit; the
// others and the visit go on.
template <typename Run> void guarded(CheckCollector &Out, Run &&R) {
  // Earlier checks are set aside first, so the catch can empty the collector without losing them.
  // They go back in front of the new ones, which keeps the detectors' order.
  std::vector<UnitCheck> Kept = Out.take();
  try {
    R();
  } catch (...) {
    Out.take();
  }
  std::vector<UnitCheck> New = Out.take();
  Kept.insert(Kept.end(), std::make_move_iterator(New.begin()), std::make_move_iterator(New.end()));
  Out.restore(std::move(Kept));
}

std::vector<UnitCheck> detectSourceChecks(const FortranSource &Source) {
  CheckCollector Out(Source.Unit);
  // The units are read once for all the detectors.
  std::optional<FortranReader> Units;
  // If reading throws, Units stays empty and the detectors get a null pointer instead of a
  // half-built reader.
  guarded(Out, [&] { Units.emplace(Source); });
  FortranSource Shared = Source;
  Shared.Units = Units ? &*Units : nullptr;
  for (const auto &D : checkDetectors())
    guarded(Out, [&] { D->source(Shared, Out); });
  return Out.take();
}

std::vector<UnitCheck> unitChecks(const TranslationUnit &Unit) {
  CheckCollector Out(Unit);
  for (const auto &D : checkDetectors())
    guarded(Out, [&] { D->unit(Unit, Out); });
  // A copy, as the unit is const and must keep its own list for the next call.
  std::vector<UnitCheck> All = Unit.Checks;
  for (UnitCheck &C : Out.take())
    All.push_back(std::move(C));
  // Stable, so checks equal in function, position and number keep their order: those kept with the
  // unit first, then those just found.
  std::stable_sort(All.begin(), All.end(), [](const UnitCheck &A, const UnitCheck &B) {
    if (A.Function != B.Function)
      return A.Function < B.Function;
    return before(A, B);
  });
  return All;
}

// Builds text such as "check 5 at 12:7 insert at 11:1 n:x@3:4"; a missing or invalid position
// prints as "-", and the procedure and insertion parts appear only when they are set.
std::string describeCheck(const ZQOpaqueCheck &C) {
  auto Where = [](const ZQOpaquePosition &P) {
    return P.Valid ? std::to_string(P.Line) + ":" + std::to_string(P.Column) : std::string("-");
  };
  std::string Out = "check " + std::to_string(C.Id) + " at " +
                    (C.Positions.empty() ? std::string("-") : Where(C.Positions.front()));
  const ZQOpaqueCheckAutoFixContext &X = C.Context;
  if (X.ProcedureName)
    Out += " procedure " + *X.ProcedureName + " at " + Where(X.Procedure);
  if (X.Insertion.Valid)
    Out += " insert at " + Where(X.Insertion);
  for (const ZQOpaqueCheckFixName &N : X.Names)
    Out += " " + N.Name + ":" + N.Insert + "@" + Where(N.Declaration);
  return Out;
}

LoopChecks loopChecks(const ScopeNode &Loop, const ZQOpaqueAnalysis &Analysis, SourceTexts &Texts) {
  LoopChecks Out;
  for (const auto &D : checkDetectors()) {
    // Fresh for each detector, so what one adds before it throws is dropped with it.
    LoopChecks Found;
    try {
      D->loop(Loop, Analysis, Texts, Found);
    } catch (...) {
      continue;
    }
    Out.insert(Out.end(), Found.begin(), Found.end());
  }
  return Out;
}

} // namespace zq

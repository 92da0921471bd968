// Shared variables that the threads of an OpenMP parallel loop race on:
// an unprotected reduction (72), an unprotected recurrence (77) and a
// temporary or inner loop variable left shared (80).
#include "checks/AnnotatedLoop.h"
#include "checks/BoundsChecks.h"
#include "checks/Detectors.h"
#include "checks/QuotedText.h"
#include "zq/Model.h"

#include <algorithm>

namespace zq {

namespace {

bool written(const Use *U) { return U->Kind != UseKind::Read; }

const Use *firstWrite(const std::vector<const Use *> &Uses) {
  auto It = std::find_if(Uses.begin(), Uses.end(), written);
  return It == Uses.end() ? nullptr : *It;
}

class DataRaceChecks final : public CheckDetector {
public:
  void loop(const ScopeNode &Loop, const ZQOpaqueAnalysis &Analysis, SourceTexts &Texts,
            LoopChecks &Out) const override {
    std::optional<AnnotatedLoop> A = AnnotatedLoop::of(Loop, Analysis, Texts);
    // Updates that atomic, critical or ordered constructs may protect are
    // not judged.
    if (!A || !A->Directive.ompParallelLoop() || A->Synchronised)
      return;
    for (const ZQOpaqueUsedVariable &UV : A->Section.Variables) {
      const VarInfo &V = *UV.Var;
      VariableSharing S = A->sharingOf(V);
      if (S.Kind != Sharing::Shared || UV.Usage == ZQAccessKind_Read)
        continue;
      std::vector<const Use *> Uses = A->usesOf(V);
      const Use *Write = firstWrite(Uses);
      if (!Write)
        continue;
      if (A->innerInduction(V) && !A->declaredInside(V)) {
        Out.push_back(sharedTemporary(*A, V, Uses, *Write, true));
        continue;
      }
      switch (UV.Compute) {
      case ZQComputePattern_Reduction:
      case ZQComputePattern_Sparse:
        Out.push_back(unprotectedReduction(*A, UV, Uses, *Write));
        break;
      case ZQComputePattern_Recurrence:
        // A value carried from one iteration to the next; a scalar only
        // ever written (a flag set under a condition) is left alone.
        // One that only comes from a subscript leaving its dimension is
        // reported by the bounds checks.
        // Written before every read in its iteration (inside an inner
        // loop too), it is a temporary that lacks a private copy.
        if (UV.Usage != ZQAccessKind_ReadWrite || outOfDimensionRecurrence(Loop, V) ||
            !A->readsWhatIsWritten(Uses))
          break;
        if (A->sharedTemporary(UV))
          Out.push_back(sharedTemporary(*A, V, Uses, *Write, false));
        else
          Out.push_back(unprotectedRecurrence(*A, V, Uses, *Write));
        break;
      case ZQComputePattern_None:
        // Written before it is read on every iteration: a temporary.
        if (UV.Clauses[0].rfind("lastprivate", 0) == 0)
          Out.push_back(sharedTemporary(*A, V, Uses, *Write, false));
        break;
      default:
        break;
      }
    }
  }

private:
  static std::shared_ptr<ZQOpaqueCheck> unprotectedReduction(const AnnotatedLoop &A,
                                                             const ZQOpaqueUsedVariable &UV,
                                                             const std::vector<const Use *> &Uses,
                                                             const Use &Write) {
    const VarInfo &V = *UV.Var;
    auto C = newLoopCheck(CheckUnprotectedReduction, Write.Where);
    std::string Atomic = V.Lang == LangFortran ? "'!$omp atomic'" : "'#pragma omp atomic'";
    if (UV.Compute == ZQComputePattern_Sparse)
      C->Suggestion = "Every thread updates elements of the shared " + quoted(V.Name) +
                      " through an index that may repeat: protect the updates with " + Atomic +
                      (UV.Clauses[0].empty() ? "" : " or add '" + UV.Clauses[0] + "' to the directive");
    else if (UV.Clauses[0].empty())
      C->Suggestion = "Every thread updates the shared " + quoted(V.Name) +
                      ": accumulate into a local variable with a reduction clause, or protect "
                      "the update with " + Atomic;
    else
      C->Suggestion = "Every thread updates the shared " + quoted(V.Name) + ": add '" +
                      UV.Clauses[0] + "' to the directive";
    C->Related.push_back(A.directiveRelated());
    C->Related.push_back(usesRelated("Uses of '" + V.Name + "' in the loop", Uses));
    return C;
  }

  static std::shared_ptr<ZQOpaqueCheck> unprotectedRecurrence(const AnnotatedLoop &A,
                                                              const VarInfo &V,
                                                              const std::vector<const Use *> &Uses,
                                                              const Use &Write) {
    auto C = newLoopCheck(CheckUnprotectedRecurrence, Write.Where);
    C->Suggestion = "An iteration reads a value of " + quoted(V.Name) +
                    " that another iteration writes, so the result depends on the order the "
                    "threads run in: run the loop sequentially or rewrite it so that "
                    "iterations are independent";
    C->Related.push_back(A.directiveRelated());
    C->Related.push_back(usesRelated("Uses of '" + V.Name + "' in the loop", Uses));
    return C;
  }

  static std::shared_ptr<ZQOpaqueCheck> sharedTemporary(const AnnotatedLoop &A, const VarInfo &V,
                                                        const std::vector<const Use *> &Uses,
                                                        const Use &Write, bool InnerLoop) {
    auto C = newLoopCheck(CheckIncorrectSharing, Write.Where);
    const Use *After = A.nextUseAfter(V);
    bool ReadAfter = After && A.readsValue(*After);
    std::string Clause = std::string(ReadAfter && !InnerLoop ? "lastprivate(" : "private(") +
                         V.Name + ")";
    C->Suggestion = (InnerLoop ? "The variable " + quoted(V.Name) +
                                     " of the inner loop is shared, so the threads step it "
                                     "together"
                    : std::any_of(Uses.begin(), Uses.end(),
                                  [](const Use *U) { return U->Kind != UseKind::Write; })
                        ? "Every thread writes the shared " + quoted(V.Name) +
                              " and reads it back, possibly with another thread's value"
                        : "Every thread writes the shared " + quoted(V.Name) +
                              ", so its value after the loop depends on which thread writes last") +
                    ": add '" + Clause + "' to the directive" +
                    (V.Lang == LangFortran ? "" : " or declare it inside the loop");
    C->Related.push_back(A.directiveRelated());
    C->Related.push_back(usesRelated("Uses of '" + V.Name + "' in the loop", Uses));
    return C;
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeDataRaceChecks() { return std::make_unique<DataRaceChecks>(); }

} // namespace zq

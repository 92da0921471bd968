// Shared variables that the threads of an OpenMP parallel loop race on:
// an unprotected reduction (72), an unprotected recurrence (77) and a
// temporary or inner loop variable left shared (80).
#include "checks/AnnotatedLoop.h"
#include "checks/BoundsChecks.h"
#include "checks/Detectors.h"
#include "checks/QuotedText.h"
#include "model/NameChars.h"
#include "zq/Model.h"

#include <algorithm>

namespace zq {

namespace {

bool written(const Use *U) { return U->Kind != UseKind::Read; }

const Use *firstWrite(const std::vector<const Use *> &Uses) {
  auto It = std::find_if(Uses.begin(), Uses.end(), written);
  return It == Uses.end() ? nullptr : *It;
}

// Whether a name occurs as a whole word in Text.
bool namedInText(const std::string &Text, const std::string &Name) {
  for (size_t At = Text.find(Name); At != std::string::npos; At = Text.find(Name, At + 1)) {
    bool Before = At > 0 && isNameChar(Text[At - 1]);
    bool After = At + Name.size() < Text.size() && isNameChar(Text[At + Name.size()]);
    if (!Before && !After)
      return true;
  }
  return false;
}

// Whether the statement of an update through an index array reads nothing
// but the array, its subscripts and constants: a count (h[k[i]] += 1),
// which only makes sense where the positions repeat.
bool countsThroughIndex(const AnnotatedLoop &A, const Use &Update) {
  std::string Subscripts;
  for (const AffineForm &F : Update.Subscripts)
    Subscripts += F.Text + " ";
  for (const Use *U : A.Loop.allUses())
    if (U->Statement == Update.Statement && U->Kind == UseKind::Read &&
        U->Var.get() != Update.Var.get() &&
        !namedInText(Subscripts, U->Var->Name))
      return false;
  return true;
}

// Whether the threads provably update the same elements of an array: the
// subscripts of its element updates name neither the loop's own variable
// nor a variable the loop changes, other than the variables of inner loops
// (a(j) over an inner j), or an index array gives them in a count. Other
// elements that an index array or a value the iteration computes selects
// (a(idx(i)) = a(idx(i)) + v(i), a(k) after k = ...) may differ from one
// iteration to the next, as a scatter through a permutation does: the
// directive's author may know them distinct, and nothing is claimed.
bool updatesSameElements(const AnnotatedLoop &A, const std::vector<const Use *> &Uses) {
  std::vector<const Use *> Inside = A.Loop.allUses();
  auto ChangedInLoop = [&](const VarInfo *V) {
    return std::any_of(Inside.begin(), Inside.end(), [&](const Use *U) {
      return U->Var.get() == V && U->Kind != UseKind::Read;
    });
  };
  for (const Use *U : Uses) {
    if (U->Kind == UseKind::Read || !U->IsElement)
      continue;
    bool Indirect = std::any_of(U->Subscripts.begin(), U->Subscripts.end(),
                                [](const AffineForm &F) { return F.Indirect; });
    if (Indirect) {
      if (!countsThroughIndex(A, *U))
        return false;
      continue;
    }
    for (const AffineForm &F : U->Subscripts) {
      if (!F.Valid)
        return false;
      for (const auto &[V, K] : F.Coefficients)
        if (K != 0 && (V == A.Loop.Induction.get() || (ChangedInLoop(V) && !A.innerInduction(*V))))
          return false;
    }
  }
  return true;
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
        if (V.Type->Kind == KindScalar || updatesSameElements(*A, Uses))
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
    C->mutableRelated().push_back(A.directiveRelated());
    C->mutableRelated().push_back(usesRelated("Uses of '" + V.Name + "' in the loop", Uses));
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
    C->mutableRelated().push_back(A.directiveRelated());
    C->mutableRelated().push_back(usesRelated("Uses of '" + V.Name + "' in the loop", Uses));
    return C;
  }

  static std::shared_ptr<ZQOpaqueCheck> sharedTemporary(const AnnotatedLoop &A, const VarInfo &V,
                                                        const std::vector<const Use *> &Uses,
                                                        const Use &Write, bool InnerLoop) {
    auto C = newLoopCheck(CheckIncorrectSharing, Write.Where);
    std::string Clause = std::string(!InnerLoop && A.readAfterLoop(V) ? "lastprivate(" : "private(") +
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
    C->mutableRelated().push_back(A.directiveRelated());
    C->mutableRelated().push_back(usesRelated("Uses of '" + V.Name + "' in the loop", Uses));
    return C;
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeDataRaceChecks() { return std::make_unique<DataRaceChecks>(); }

} // namespace zq

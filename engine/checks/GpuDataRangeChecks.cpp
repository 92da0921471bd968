// Data clauses of offloaded loops (OpenMP target, OpenACC parallel and
// kernels) that do not copy what the loop uses: a C pointer copied without
// an array range (73), a range that misses elements the loop touches (75).
#include "checks/AnnotatedLoop.h"
#include "checks/ArraySection.h"
#include "checks/Detectors.h"
#include "zq/Model.h"

#include <algorithm>

namespace zq {

namespace {

// Whether the used section provably reaches past the copied one in some
// dimension.
bool missesUsedElements(const std::vector<Extent> &Copied, const std::vector<Extent> &Used) {
  if (Copied.empty() || Copied.size() != Used.size())
    return false;
  for (size_t D = 0; D < Copied.size(); ++D) {
    std::optional<long long> Below = gap(Used[D].First, Copied[D].First);
    std::optional<long long> Above = gap(Copied[D].Last, Used[D].Last);
    if ((Below && *Below < 0) || (Above && *Above < 0))
      return true;
  }
  return false;
}

class GpuDataRangeChecks final : public CheckDetector {
public:
  void loop(const ScopeNode &Loop, const ZQOpaqueAnalysis &Analysis, SourceTexts &Texts,
            LoopChecks &Out) const override {
    std::optional<AnnotatedLoop> A = AnnotatedLoop::of(Loop, Analysis, Texts);
    if (!A || !A->Directive.offloaded())
      return;
    int Which = A->Directive.Words.front() == "acc" ? 2 : 1;
    for (const Clause &C : A->Directive.Clauses) {
      if (!dataClause(C.Name))
        continue;
      for (const ClauseItem &Item : C.Items)
        if (const ZQOpaqueUsedVariable *UV = A->usedVariable(Item.Name))
          check(*A, C, Item, *UV, Which, Out);
    }
  }

private:
  static void check(const AnnotatedLoop &A, const Clause &C, const ClauseItem &Item,
                    const ZQOpaqueUsedVariable &UV, int Which, LoopChecks &Out) {
    const VarInfo &V = *UV.Var;
    bool Elements = std::any_of(UV.Uses.begin(), UV.Uses.end(),
                                [](const ZQOpaqueUsedVariableUse &U) { return U.Access.has_value(); });
    if (!Elements)
      return;
    std::string Written = C.Name + "(" + C.Argument + ")";
    if (Item.Section.empty()) {
      // A C pointer names one address: the elements behind it stay on the
      // host. Fortran arrays and C arrays carry their extents.
      if (V.Lang == LangFortran || V.Type->Kind != KindPointer)
        return;
      auto K = newLoopCheck(CheckMissingDataRange, A.Directive.Where);
      std::string Range = UV.Footprint ? UV.Footprint->Text : V.Name + "[start:length]";
      K->Suggestion = "'" + Written + "' copies the pointer " + "'" + V.Name +
                      "' but not the elements the loop uses: give their range, as in '" +
                      (UV.Clauses[Which].empty() ? Range : UV.Clauses[Which]) + "'";
      K->mutableRelated().push_back(A.directiveRelated());
      K->mutableRelated().push_back(usesRelated("Uses of '" + V.Name + "' in the loop", A.usesOf(V)));
      Out.push_back(std::move(K));
      return;
    }
    // Each access on its own: the variable's footprint may be widened to a
    // contiguous block.
    std::vector<Extent> Copied = extents(Item.Section, V.Lang);
    const ZQOpaqueUsedVariableUse *Missed = nullptr;
    for (const ZQOpaqueUsedVariableUse &U : UV.Uses) {
      if (!U.Footprint)
        continue;
      size_t Open = U.Footprint->Text.find_first_of(V.Lang == LangFortran ? "(" : "[");
      if (Open != std::string::npos &&
          missesUsedElements(Copied, extents(U.Footprint->Text.substr(Open), V.Lang))) {
        Missed = &U;
        break;
      }
    }
    if (!Missed)
      return;
    const std::string &Used = Missed->Footprint->Text;
    auto K = newLoopCheck(CheckUncoveredDataRange, A.Directive.Where);
    K->Suggestion = "The loop uses " + Used + ", but '" + Written + "' copies " + Item.Name +
                    Item.Section + ": copy the whole range the loop uses";
    K->mutableRelated().push_back(A.directiveRelated());
    K->mutableRelated().push_back(usesRelated("Uses of '" + V.Name + "' in the loop", A.usesOf(V)));
    Out.push_back(std::move(K));
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeGpuDataRangeChecks() {
  return std::make_unique<GpuDataRangeChecks>();
}

} // namespace zq

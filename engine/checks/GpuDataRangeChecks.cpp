// Data clauses of offloaded loops (OpenMP target, OpenACC parallel and
// kernels) that do not copy what the loop uses: a C pointer copied without
// an array range (73), a range that misses elements the loop touches (75).
#include "analysis/BoundForm.h"
#include "checks/AnnotatedLoop.h"
#include "checks/Detectors.h"
#include "zq/Model.h"

#include <algorithm>

namespace zq {

namespace {

// A dimension of an array section: [first, last] inclusive, each bound
// absent when the text leaves it open or it is not a linear form.
struct Extent {
  std::optional<BoundForm> First, Last;
};

std::optional<BoundForm> bound(const std::string &Text, Language Lang) {
  if (Text.find_first_not_of(" \t") == std::string::npos)
    return std::nullopt;
  return parseBound(Text, Lang);
}

// The dimensions of a section written after an array's name: C "[s:len]"
// (start and length), Fortran "(first:last, ...)".
std::vector<Extent> extents(const std::string &Section, Language Lang) {
  std::vector<std::string> Dims;
  if (Lang == LangFortran) {
    if (Section.size() < 2 || Section.front() != '(' || Section.back() != ')')
      return {};
    Dims = splitTopLevel(std::string_view(Section).substr(1, Section.size() - 2));
  } else {
    for (size_t At = 0; At < Section.size();) {
      if (Section[At] != '[')
        return {};
      int Depth = 0;
      size_t End = At;
      for (; End < Section.size(); ++End) {
        Depth += Section[End] == '[' ? 1 : Section[End] == ']' ? -1 : 0;
        if (Depth == 0)
          break;
      }
      if (End >= Section.size())
        return {};
      Dims.push_back(Section.substr(At + 1, End - At - 1));
      At = End + 1;
    }
  }
  std::vector<Extent> Out;
  for (const std::string &D : Dims) {
    std::vector<std::string> Parts;
    int Depth = 0;
    size_t From = 0;
    for (size_t I = 0; I <= D.size(); ++I) {
      char C = I < D.size() ? D[I] : ':';
      Depth += C == '(' || C == '[' ? 1 : C == ')' || C == ']' ? -1 : 0;
      if (C == ':' && Depth == 0) {
        Parts.push_back(D.substr(From, I - From));
        From = I + 1;
      }
    }
    Extent E;
    if (Parts.size() == 1) {
      E.First = E.Last = bound(Parts[0], Lang);
    } else if (Parts.size() == 2) {
      E.First = bound(Parts[0], Lang);
      if (Lang != LangFortran && !E.First && Parts[0].find_first_not_of(" \t") == std::string::npos)
        E.First = BoundForm{};
      if (Lang == LangFortran) {
        E.Last = bound(Parts[1], Lang);
      } else if (std::optional<BoundForm> Length = bound(Parts[1], Lang); Length && E.First) {
        BoundForm Last = *Length;
        for (auto &[Name, K] : E.First->Names)
          Last.Names[Name] += K;
        Last.Constant += E.First->Constant - 1;
        std::erase_if(Last.Names, [](const auto &P) { return P.second == 0; });
        E.Last = Last;
      }
    }
    Out.push_back(std::move(E));
  }
  return Out;
}

// A - B when it is a known number.
std::optional<long long> gap(const std::optional<BoundForm> &A, const std::optional<BoundForm> &B) {
  if (!A || !B)
    return std::nullopt;
  BoundForm D = difference(*A, *B);
  if (!D.Names.empty())
    return std::nullopt;
  return D.Constant;
}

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

bool dataClause(const std::string &Name) {
  static const char *Names[] = {"map",     "copy",        "copyin",       "copyout",
                                "create",  "present",     "pcopy",        "pcopyin",
                                "pcopyout", "present_or_copy", "present_or_copyin",
                                "present_or_copyout"};
  return std::any_of(std::begin(Names), std::end(Names),
                     [&](const char *N) { return Name == N; });
}

class GpuDataRangeChecks final : public CheckDetector {
public:
  void loop(const ScopeNode &Loop, const ZQOpaqueAnalysis &Analysis,
            LoopChecks &Out) const override {
    std::optional<AnnotatedLoop> A = AnnotatedLoop::of(Loop, Analysis);
    if (!A || !A->Directive.offloaded())
      return;
    int Which = A->Directive.Words.front() == "acc" ? 2 : 1;
    for (const Clause &C : A->Directive.Clauses) {
      if (!dataClause(C.Name))
        continue;
      for (const ClauseItem &Item : C.Items)
        if (const ZQOpaqueUsedVariable *UV = used(*A, Item.Name))
          check(*A, C, Item, *UV, Which, Out);
    }
  }

private:
  static const ZQOpaqueUsedVariable *used(const AnnotatedLoop &A, const std::string &Name) {
    for (const ZQOpaqueUsedVariable &UV : A.Section.Variables)
      if (sameName(UV.Var->Lang, UV.Var->Name, Name))
        return &UV;
    return nullptr;
  }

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
      K->Related.push_back(A.directiveRelated());
      K->Related.push_back(usesRelated("Uses of '" + V.Name + "' in the loop", A.usesOf(V)));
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
    K->Related.push_back(A.directiveRelated());
    K->Related.push_back(usesRelated("Uses of '" + V.Name + "' in the loop", A.usesOf(V)));
    Out.push_back(std::move(K));
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeGpuDataRangeChecks() {
  return std::make_unique<GpuDataRangeChecks>();
}

} // namespace zq

// Pointer arguments without `restrict` in a loop that vectorizes only when
// they do not overlap (21): the loop writes through one pointer argument
// and reads or writes through another of a type that may alias it.
#include "checks/Detectors.h"
#include "zq/CodeGen.h"
#include "zq/Model.h"

#include <algorithm>
#include <regex>

namespace zq {

namespace {

bool hasRestrict(const TypeInfo &T) { return T.Spelling.find("restrict") != std::string::npos; }

// Pointer parameters and array parameters, which are pointers too.
bool pointerParameter(const VarInfo &V) {
  VariableKind K = V.Type->Kind;
  return V.IsParameter && (K == KindPointer || K == KindArray || K == KindDynarray);
}

// The element type without qualifiers, pointers and extents ("const double
// *" and "double (*)[100]" give "double").
std::string pointee(const TypeInfo &T) {
  static const std::regex Qualifiers(
      "\\b(const|volatile|restrict|__restrict|__restrict__)\\b|\\*|\\[[^\\]]*\\]|\\(|\\)");
  std::string S = std::regex_replace(T.Spelling, Qualifiers, " ");
  std::string Out;
  for (char C : S)
    if (C != ' ' || (!Out.empty() && Out.back() != ' '))
      Out += C;
  while (!Out.empty() && Out.back() == ' ')
    Out.pop_back();
  return Out;
}

// Whether two pointers may point into one object by the type rules:
// character types alias everything.
bool mayAlias(const TypeInfo &A, const TypeInfo &B) {
  std::string X = pointee(A), Y = pointee(B);
  auto Character = [](const std::string &S) { return S.find("char") != std::string::npos; };
  return X == Y || Character(X) || Character(Y) || X == "void" || Y == "void";
}

// The declaration with 'restrict' added: "double *restrict p", or for an
// array parameter, whose extents follow its name in the source,
// "double A[restrict N][M]".
std::string restrictDeclaration(const VarInfo &V, SourceTexts &Texts) {
  std::string Element = pointee(*V.Type);
  if (V.Type->Kind == KindPointer || !V.Declaration.FilePath)
    return Element + " *restrict " + V.Name;
  std::shared_ptr<const std::string> Text = Texts.text(*V.Declaration.FilePath);
  uint64_t At = V.Declaration.FileOffset + V.Name.size();
  if (!Text || At > Text->size() || Text->compare(V.Declaration.FileOffset, V.Name.size(), V.Name))
    return Element + " *restrict " + V.Name;
  std::string Extents;
  for (int Depth = 0; At < Text->size(); ++At) {
    char C = (*Text)[At];
    if (Depth == 0 && C != '[' && C != ' ' && C != '\t')
      break;
    Depth += C == '[' ? 1 : C == ']' ? -1 : 0;
    Extents += C;
  }
  while (!Extents.empty() && (Extents.back() == ' ' || Extents.back() == '\t'))
    Extents.pop_back();
  size_t Open = Extents.find('[');
  if (Open == std::string::npos)
    return Element + " *restrict " + V.Name;
  bool Empty = Open + 1 < Extents.size() && Extents[Open + 1] == ']';
  Extents.insert(Open + 1, Empty ? "restrict" : "restrict ");
  return Element + " " + V.Name + Extents.substr(Open);
}

// Whether the loop reaches elements through the pointer itself (p[i], *p),
// and writes one when Written. An array that a member holds (p->data[i]) is
// left out: where the member is a pointer, the array is no object that
// 'restrict' on p speaks for.
bool accessesElements(const ZQOpaqueUsedVariable &UV, bool Written) {
  return std::any_of(UV.Uses.begin(), UV.Uses.end(), [&](const ZQOpaqueUsedVariableUse &U) {
    return U.Access.has_value() && U.Member.empty() && (!Written || U.Usage != ZQAccessKind_Read);
  });
}

class RestrictChecks final : public CheckDetector {
public:
  void loop(const ScopeNode &Loop, const ZQOpaqueAnalysis &Analysis, SourceTexts &Texts,
            LoopChecks &Out) const override {
    if (Loop.Lang != LangC || !Loop.Children.empty() || Loop.Parallelized ||
        !(Analysis.insight().Candidates & ZQCandidate_Simd) || Analysis.sections().empty())
      return;
    std::vector<const ZQOpaqueUsedVariable *> Pointers;
    for (const ZQOpaqueUsedVariable &UV : Analysis.sections().front().Variables)
      if (pointerParameter(*UV.Var) && !hasRestrict(*UV.Var->Type) && accessesElements(UV, false))
        Pointers.push_back(&UV);
    std::vector<const ZQOpaqueUsedVariable *> Involved;
    for (const ZQOpaqueUsedVariable *W : Pointers) {
      if (!accessesElements(*W, true))
        continue;
      for (const ZQOpaqueUsedVariable *Other : Pointers) {
        if (Other == W || !mayAlias(*W->Var->Type, *Other->Var->Type))
          continue;
        for (const ZQOpaqueUsedVariable *V : {W, Other})
          if (std::find(Involved.begin(), Involved.end(), V) == Involved.end())
            Involved.push_back(V);
      }
    }
    if (Involved.size() < 2)
      return;
    std::sort(Involved.begin(), Involved.end(), [](auto *A, auto *B) {
      return A->Var->Declaration.FileOffset < B->Var->Declaration.FileOffset;
    });
    auto C = std::make_shared<ZQOpaqueCheck>();
    C->Id = CheckRestrictPointers;
    C->Positions.push_back(Loop.Begin);
    ZQOpaqueCheckRelatedCode Related;
    Related.Subtitle = "Pointer arguments the loop accesses that may overlap";
    std::string Names;
    for (size_t I = 0; I < Involved.size(); ++I) {
      const VarInfo &V = *Involved[I]->Var;
      Related.Items.push_back({V.Declaration, V.Name});
      Names += (I == 0 ? "" : I + 1 == Involved.size() ? " and " : ", ") + ("'" + V.Name + "'");
    }
    C->Suggestion = "If " + Names +
                    " never point into the same array, declare them with 'restrict' (as in '" +
                    restrictDeclaration(*Involved.front()->Var, Texts) + "') so that the compiler can vectorize the loop without checking for overlap";
    C->mutableRelated().push_back(std::move(Related));
    Out.push_back(std::move(C));
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeRestrictChecks() { return std::make_unique<RestrictChecks>(); }

} // namespace zq

// Loop interchange opportunities of a loop and the innermost loop nested in
// it, reported on the outer loop only when the dependences allow the two
// loops to change places:
//  - 35: the interchange makes the innermost loop walk consecutive elements
//    (fewer accesses along non-contiguous dimensions); AutoFix swaps them;
//  - 17: locality stays as it is, but the inner loop runs a few times only
//    and the outer one many times: the longer loop is better innermost;
//  - 37/38: the nest is perfect but for a scalar reduction around the inner
//    loop (initialised before it, read after it): 38 when the scalar is
//    only stored to one element afterwards (use the element instead), 37
//    otherwise (promote the scalar to an array).
#include "analysis/InterchangeLegality.h"
#include "checks/Detectors.h"
#include "checks/LoopOpportunity.h"
#include "zq/CodeGen.h"

#include <cctype>

#include <set>

namespace zq {

namespace {

// An inner loop shorter than this leaves vector units mostly idle.
constexpr long long ShortTrips = 16;

std::string lineOf(const ScopeNode &L) { return std::to_string(L.Begin.Line); }

std::shared_ptr<ZQOpaqueCheck> newCheck(ZQCheckID Id, const ScopeNode &Outer,
                                        const ScopeNode &Inner, std::string Suggestion) {
  auto C = std::make_shared<ZQOpaqueCheck>();
  C->Id = Id;
  C->Positions.push_back(Outer.Begin);
  C->Positions.push_back(Inner.Begin);
  C->Suggestion = std::move(Suggestion);
  C->Context.OuterLoop = Outer.Begin;
  C->Context.InnerLoop = Inner.Begin;
  return C;
}

// The element accesses that leave the contiguous dimension as V advances.
ZQOpaqueCheckRelatedCode nonConsecutiveAccesses(const ScopeNode &Inner, const VarInfo *V,
                                                const VarInfo *Ignored,
                                                std::vector<std::string> &Names) {
  ZQOpaqueCheckRelatedCode R;
  R.Subtitle = "Accesses along a dimension that is not contiguous";
  std::set<std::string> Seen;
  for (const Use &U : Inner.uses()) {
    if (!U.IsElement || U.Subscripts.empty() || U.Var.get() == Ignored)
      continue;
    size_t Contiguous = U.Var->Lang == LangFortran ? 0 : U.Subscripts.size() - 1;
    bool Across = false;
    for (size_t D = 0; D < U.Subscripts.size(); ++D)
      Across = Across || (D != Contiguous && U.Subscripts[D].Valid && !U.Subscripts[D].Indirect &&
                          U.Subscripts[D].dependsOn(V));
    if (!Across)
      continue;
    R.Items.push_back({U.Where, U.Var->Name});
    if (Seen.insert(U.Var->Name).second)
      Names.push_back("'" + U.Var->Name + "'");
  }
  return R;
}

// "'a'", "'a' and 'b'", "'a', 'b' and 'c'", with the verb that agrees.
std::string joined(const std::vector<std::string> &Names, const char *One, const char *Many) {
  std::string Out;
  for (size_t I = 0; I < Names.size(); ++I)
    Out += (I == 0 ? "" : I + 1 == Names.size() ? " and " : ", ") + Names[I];
  return Out + " " + (Names.size() == 1 ? One : Many);
}

// The scalar reduction around the inner loop of a nest that is perfect
// but for it: written before the inner loop, updated in it with one
// operator and only read after it.
struct ScalarReduction {
  const VarInfo *Var = nullptr;
  /// The element the scalar is stored to, when that is all the outer loop
  /// does with it after the inner loop.
  std::string StoredTo;
};

// Whether the statement at the store is "element = Name" and nothing more.
bool storesOnly(const Use &Store, const std::string &Name, Language Lang, SourceTexts &Texts) {
  if (!Store.Where.FilePath)
    return false;
  std::shared_ptr<const std::string> Text = Texts.text(*Store.Where.FilePath);
  if (!Text || Store.Where.FileOffset >= Text->size())
    return false;
  size_t End = Text->find_first_of(Lang == LangFortran ? "\n!;" : ";", Store.Where.FileOffset);
  std::string Statement = Text->substr(Store.Where.FileOffset, End - Store.Where.FileOffset);
  size_t Assign = Statement.find('=');
  if (Assign == std::string::npos)
    return false;
  std::string Value;
  for (char C : Statement.substr(Assign + 1))
    if (!std::isspace(static_cast<unsigned char>(C)))
      Value += C;
  return sameName(Lang, Value, Name);
}

std::optional<ScalarReduction> scalarReduction(const ScopeNode &Outer, const ScopeNode &Inner,
                                               SourceTexts &Texts) {
  unsigned First = ~0u, Last = 0;
  for (const Use &U : Inner.uses()) {
    First = std::min(First, U.Order);
    Last = std::max(Last, U.Order);
  }
  const VarInfo *S = nullptr;
  for (const Use &U : Inner.uses())
    if (!U.IsElement && U.Kind == UseKind::Update && U.Var->Type &&
        U.Var->Type->Kind == KindScalar && U.Var.get() != Inner.Induction.get()) {
      if (S && S != U.Var.get())
        return std::nullopt;
      S = U.Var.get();
    }
  if (!S)
    return std::nullopt;
  for (const Use &U : Inner.uses())
    if (U.Var.get() == S && (U.Kind != UseKind::Update || U.GuardBegin != Inner.Begin.FileOffset))
      return std::nullopt;
  bool Initialised = false;
  std::vector<const Use *> After;
  std::set<const VarInfo *> WrittenOutside;
  for (const Use &U : Outer.uses()) {
    const VarInfo *V = U.Var.get();
    if (V == Inner.Induction.get() || V == Outer.Induction.get())
      continue;
    if (U.Order < First) {
      if (V == S && U.Kind == UseKind::Write && !U.IsElement)
        Initialised = true;
      else if (U.Kind != UseKind::Read)
        return std::nullopt; // other work before the inner loop
    } else if (U.Order > Last) {
      if (V == S && U.Kind != UseKind::Read)
        return std::nullopt;
      if (U.Kind != UseKind::Read)
        WrittenOutside.insert(V);
      After.push_back(&U);
    }
  }
  if (!Initialised)
    return std::nullopt;
  for (const Use &U : Inner.uses())
    if (WrittenOutside.count(U.Var.get()))
      return std::nullopt;
  ScalarReduction R{S, ""};
  // "x(i) = s" and nothing else after the inner loop.
  const Use *Read = nullptr, *Store = nullptr;
  unsigned Others = 0;
  for (const Use *U : After) {
    if (U->Var.get() == Outer.Induction.get())
      continue;
    if (U->Var.get() == S && !Read)
      Read = U;
    else if (U->IsElement && U->Kind == UseKind::Write && !Store)
      Store = U;
    else
      ++Others;
  }
  if (Read && Store && !Others && storesOnly(*Store, S->Name, Outer.Lang, Texts)) {
    bool Invariant = true;
    for (const AffineForm &F : Store->Subscripts)
      Invariant = Invariant && F.Valid && !F.dependsOn(Inner.Induction.get());
    if (Invariant) {
      std::string Subscripts;
      for (const AffineForm &F : Store->Subscripts)
        Subscripts += (Subscripts.empty() ? "" : Outer.Lang == LangFortran ? ", " : "][") + F.Text;
      R.StoredTo = Store->Var->Name + (Outer.Lang == LangFortran ? "(" + Subscripts + ")"
                                                                 : "[" + Subscripts + "]");
    }
  }
  return R;
}

class InterchangeChecks final : public CheckDetector {
public:
  void loop(const ScopeNode &Outer, const ZQOpaqueAnalysis &Analysis, SourceTexts &Texts,
            LoopChecks &Out) const override {
    const ScopeNode *Inner = onlyInnermostChild(Outer);
    if (!Inner) {
      deeper(Outer, Analysis, Texts, Out);
      return;
    }
    if (!Outer.Induction || !Inner->Induction || inDeeperPermutation(Outer))
      return;
    if (isPerfectNest(Outer))
      perfect(Outer, *Inner, Analysis, Texts, Out);
    else
      withReduction(Outer, *Inner, Texts, Out);
  }

private:
  static void perfect(const ScopeNode &Outer, const ScopeNode &Inner,
                      const ZQOpaqueAnalysis &Analysis, SourceTexts &Texts, LoopChecks &Out) {
    const VarInfo *I = Outer.Induction.get(), *J = Inner.Induction.get();
    Locality Now = localityAlong(Inner, J), Swapped = localityAlong(Inner, I);
    bool Better = Swapped.NonConsecutive < Now.NonConsecutive;
    bool Longer = Outer.TripCount && Inner.TripCount && *Inner.TripCount < ShortTrips &&
                  *Outer.TripCount >= 4 * *Inner.TripCount &&
                  Swapped.NonConsecutive <= Now.NonConsecutive;
    if ((!Better && !Longer) || interchangeObstacle(Outer))
      return;
    std::string Lines = "lines " + lineOf(Outer) + " and " + lineOf(Inner);
    if (Better) {
      std::vector<std::string> Names;
      ZQOpaqueCheckRelatedCode Related = nonConsecutiveAccesses(Inner, J, nullptr, Names);
      auto C = newCheck(CheckInterchangeLocality, Outer, Inner,
                        "Interchange the loops at " + Lines + ": with '" + J->Name +
                            "' innermost, " + joined(Names, "moves", "move") +
                            " along a dimension that is not contiguous in memory; with '" +
                            I->Name + "' innermost the accesses move through consecutive "
                            "elements and the loop can be vectorized");
      C->mutableRelated().push_back(std::move(Related));
      offerAutoFixes(*C, Outer, Analysis, Texts, {ZQAutoFix_LoopInterchange});
      Out.push_back(std::move(C));
      return;
    }
    Out.push_back(newCheck(CheckInterchangeTripCount, Outer, Inner,
                           "Interchange the loops at " + Lines + ": the inner loop runs " +
                               std::to_string(*Inner.TripCount) + " times and the outer one " +
                               std::to_string(*Outer.TripCount) +
                               " times; with the longer loop innermost, vectorization pays off"));
  }

  // Whether L lies in a perfect nest of three loops or more that the
  // deeper permutation reports: its two innermost loops are not reported
  // as a pair as well, whose fix would overlap.
  static bool inDeeperPermutation(const ScopeNode &L) {
    const ScopeNode *Top = nullptr;
    for (auto P = L.Parent.lock(); P && P->IsLoop; P = P->Parent.lock())
      if (!perfectChain(*P).empty())
        Top = P.get();
    if (!Top)
      return false;
    std::vector<const ScopeNode *> Chain = perfectChain(*Top);
    for (const ScopeNode *C : Chain)
      if (!C->Induction)
        return false;
    return loopToMoveInnermost(Chain) && !permutationObstacle(Chain);
  }

  // A perfect nest of three loops or more whose loop to put innermost lies
  // above the two innermost: reported once, at the outermost loop.
  static void deeper(const ScopeNode &Outer, const ZQOpaqueAnalysis &Analysis,
                     SourceTexts &Texts, LoopChecks &Out) {
    if (auto Parent = Outer.Parent.lock())
      if (Parent->IsLoop && !perfectChain(*Parent).empty())
        return;
    std::vector<const ScopeNode *> Chain = perfectChain(Outer);
    for (const ScopeNode *L : Chain)
      if (!L->Induction)
        return;
    std::optional<size_t> Move = loopToMoveInnermost(Chain);
    if (!Move || permutationObstacle(Chain))
      return;
    const ScopeNode &Moved = *Chain[*Move], &Inner = *Chain.back();
    const VarInfo *I = Moved.Induction.get(), *J = Inner.Induction.get();
    std::vector<std::string> Names;
    ZQOpaqueCheckRelatedCode Related = nonConsecutiveAccesses(Inner, J, nullptr, Names);
    auto C = newCheck(CheckInterchangeLocality, Moved, Inner,
                      "Move the loop at line " + lineOf(Moved) + " innermost, inside the loop at "
                      "line " + lineOf(Inner) + ": with '" + J->Name + "' innermost, " +
                          joined(Names, "moves", "move") +
                          " along a dimension that is not contiguous in memory; with '" +
                          I->Name + "' innermost the accesses move through consecutive "
                          "elements and the loop can be vectorized");
    C->mutableRelated().push_back(std::move(Related));
    offerAutoFixes(*C, Outer, Analysis, Texts, {ZQAutoFix_LoopInterchange});
    Out.push_back(std::move(C));
  }

  static void withReduction(const ScopeNode &Outer, const ScopeNode &Inner, SourceTexts &Texts,
                            LoopChecks &Out) {
    std::optional<ScalarReduction> R = scalarReduction(Outer, Inner, Texts);
    if (!R)
      return;
    const VarInfo *I = Outer.Induction.get(), *J = Inner.Induction.get();
    if (localityAlong(Inner, I, R->Var).NonConsecutive >=
            localityAlong(Inner, J, R->Var).NonConsecutive ||
        interchangeObstacle(Outer, R->Var))
      return;
    std::vector<std::string> Names;
    ZQOpaqueCheckRelatedCode Related = nonConsecutiveAccesses(Inner, J, R->Var, Names);
    std::string Why = ": the loops at lines " + lineOf(Outer) + " and " + lineOf(Inner) +
                      " then nest perfectly and can be interchanged, so that " +
                      joined(Names, "moves", "move") + " through consecutive elements";
    const std::string &S = R->Var->Name;
    auto C = R->StoredTo.empty()
                 ? newCheck(CheckInterchangePromoteReduction, Outer, Inner,
                            "Promote the scalar reduction variable '" + S +
                                "' to an array with one element per iteration of the loop "
                                "over '" + I->Name + "', and move its initialization and its "
                                "final use into loops of their own" + Why)
                 : newCheck(CheckInterchangeReplaceReduction, Outer, Inner,
                            "Replace the scalar reduction variable '" + S + "' with '" +
                                R->StoredTo + "', the element it is stored to" + Why);
    C->Context.ScalarReduction = true;
    C->Context.Variable = R->Var->Declaration;
    C->mutableRelated().push_back(std::move(Related));
    Out.push_back(std::move(C));
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeInterchangeChecks() {
  return std::make_unique<InterchangeChecks>();
}

} // namespace zq

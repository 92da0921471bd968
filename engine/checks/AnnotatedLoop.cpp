#include "checks/AnnotatedLoop.h"

#include "analysis/ValueAfterLoop.h"
#include "zq/Model.h"

#include <algorithm>
#include <cstdlib>

namespace zq {

namespace {

// Directives that order or protect what the iterations do.
bool synchronising(const std::string &Text) {
  for (const char *Word : {"atomic", "critical", "ordered", "single", "master", "masked",
                           "barrier", "task", "taskwait", "flush"})
    if (Text.find(Word) != std::string::npos)
      return true;
  return false;
}

// The loop nested in Loop (or Loop itself) whose body starts at Offset.
const ScopeNode *annotatedLoopAt(const ScopeNode &Loop, uint64_t Offset) {
  if (Loop.Begin.FileOffset == Offset)
    return &Loop;
  for (const ScopeRef &C : Loop.Children)
    if (const ScopeNode *Found = annotatedLoopAt(*C, Offset))
      return Found;
  return nullptr;
}

// Whether every read of a scalar follows a write in the same iteration:
// a write that runs on every pass of the loop's body, or of the body of an
// inner loop that holds the read (a temporary set and used inside an inner
// loop).
bool writtenBeforeEveryRead(const ScopeNode &Loop, const std::vector<const Use *> &Uses) {
  for (const Use *R : Uses) {
    if (R->Kind == UseKind::Write)
      continue;
    bool Covered = false;
    for (const Use *W : Uses) {
      if (W->Kind != UseKind::Write || W->Order >= R->Order || W->IsElement)
        continue;
      const ScopeNode *Body = annotatedLoopAt(Loop, W->GuardBegin);
      if (Body && R->Where.FileOffset >= Body->Begin.FileOffset &&
          R->Where.FileOffset <= Body->End.FileOffset) {
        Covered = true;
        break;
      }
    }
    if (!Covered)
      return false;
  }
  return true;
}

} // namespace

std::optional<AnnotatedLoop> AnnotatedLoop::of(const ScopeNode &Loop,
                                               const ZQOpaqueAnalysis &Analysis,
                                               SourceTexts &Texts) {
  if (!Loop.Parallelized || !Loop.Begin.FilePath || Analysis.sections().empty())
    return std::nullopt;
  std::shared_ptr<const std::string> Text = Texts.text(*Loop.Begin.FilePath);
  if (!Text)
    return std::nullopt;
  std::optional<LoopDirective> D =
      loopDirective(Loop, *Text, &Texts.lines(*Loop.Begin.FilePath));
  if (!D)
    return std::nullopt;
  AnnotatedLoop A(Loop, Analysis.sections().front(), std::move(*D));
  for (const std::string &Inside : directivesInside(Loop, *Text))
    A.Synchronised = A.Synchronised || synchronising(Inside);

  // Loops that collapse(n) joins to this one: their variables are private.
  long long Depth = 1;
  for (const Clause *C : A.Directive.clauses("collapse"))
    Depth = std::max(Depth, std::atoll(C->Argument.c_str()));
  const ScopeNode *N = &Loop;
  for (long long K = 1; K < Depth && N->Children.size() == 1; ++K) {
    N = N->Children.front().get();
    if (N->Induction)
      A.Collapsed.insert(N->Induction.get());
  }
  std::vector<const ScopeNode *> Stack = {&Loop};
  while (!Stack.empty()) {
    const ScopeNode *S = Stack.back();
    Stack.pop_back();
    for (const ScopeRef &C : S->Children) {
      if (C->Induction && !A.Collapsed.count(C->Induction.get()))
        A.Inner.insert(C->Induction.get());
      Stack.push_back(C.get());
    }
  }
  for (const VarInfo *V : Loop.allDeclared())
    A.Declared.insert(V);
  // A C loop the analysis cannot count (for (j = 0; j < n; j += b)) still
  // has the variable its header initialises, which the construct gives
  // values: the scope around the loop holds that write, inside the loop's
  // text.
  if (auto Around = Loop.Parent.lock(); !Loop.Induction && Loop.Lang != LangFortran && Around)
    for (const Use &U : Around->uses())
      if (U.Kind == UseKind::Write && !U.IsElement && U.Member.empty() &&
          U.Where.FileOffset > Loop.Begin.FileOffset && U.Where.FileOffset <= Loop.End.FileOffset)
        A.Collapsed.insert(U.Var.get());
  return A;
}

bool AnnotatedLoop::innerInduction(const VarInfo &V) const { return Inner.count(&V) > 0; }

bool AnnotatedLoop::constructInduction(const VarInfo &V) const {
  return Loop.Induction.get() == &V || Collapsed.count(&V) > 0;
}

bool AnnotatedLoop::declaredInside(const VarInfo &V) const { return Declared.count(&V) > 0; }

VariableSharing AnnotatedLoop::sharingOf(const VarInfo &V) const {
  struct Named {
    const char *Clause;
    Sharing Kind;
  };
  static constexpr Named Order[] = {
      {"reduction", Sharing::Reduction},   {"lastprivate", Sharing::LastPrivate},
      {"firstprivate", Sharing::FirstPrivate}, {"private", Sharing::Private},
      {"linear", Sharing::Unknown},       {"shared", Sharing::Shared},
  };
  for (const Named &N : Order)
    if (Directive.listing(V.Name, V.Lang, {N.Clause}))
      return {N.Kind, true};
  // Predetermined: the loop's own variable and those collapsed with it,
  // variables declared in the loop, and in Fortran the variables of the
  // sequential loops inside.
  if ((Loop.Induction && Loop.Induction.get() == &V) || Collapsed.count(&V) ||
      Declared.count(&V) || (V.Lang == LangFortran && Inner.count(&V)))
    return {Sharing::Private, false};
  for (const Clause *C : Directive.clauses("default"))
    if (C->Argument != "shared")
      return {Sharing::Unknown, false};
  return {Sharing::Shared, false};
}

const ZQOpaqueUsedVariable *AnnotatedLoop::usedVariable(const std::string &Name) const {
  for (const ZQOpaqueUsedVariable &UV : Section.Variables)
    if (sameName(UV.Var->Lang, UV.Var->Name, Name))
      return &UV;
  return nullptr;
}

std::vector<const Use *> AnnotatedLoop::usesOf(const VarInfo &V) const {
  std::vector<const Use *> Out;
  for (const Use *U : Loop.allUses())
    if (U->Var.get() == &V)
      Out.push_back(U);
  return Out;
}

bool AnnotatedLoop::readsValue(const Use &U) const { return zq::readsValue(Loop, U); }

const Use *AnnotatedLoop::nextUseAfter(const VarInfo &V) const {
  return zq::nextUseAfter(Loop, V);
}

bool AnnotatedLoop::readAfterLoop(const VarInfo &V) const { return zq::readAfterLoop(Loop, V); }

ZQOpaqueCheckRelatedCode AnnotatedLoop::directiveRelated() const {
  ZQOpaqueCheckRelatedCode R;
  R.Subtitle = "Directive of the loop";
  R.Items.push_back({Directive.Where, Directive.Text});
  return R;
}

std::shared_ptr<ZQOpaqueCheck> newLoopCheck(ZQCheckID Id, const ZQOpaquePosition &Where) {
  auto C = std::make_shared<ZQOpaqueCheck>();
  C->Id = Id;
  C->Positions.push_back(Where);
  return C;
}

ZQOpaqueCheckRelatedCode usesRelated(const std::string &Subtitle,
                                     const std::vector<const Use *> &Uses) {
  ZQOpaqueCheckRelatedCode R;
  R.Subtitle = Subtitle;
  for (const Use *U : Uses) {
    const char *How = U->Kind == UseKind::Read    ? "read"
                      : U->Kind == UseKind::Write ? "written"
                                                  : "updated";
    R.Items.push_back({U->Where, U->Var->Name + " (" + How + ")"});
  }
  return R;
}

bool AnnotatedLoop::readsWhatIsWritten(const std::vector<const Use *> &Uses) {
  for (const Use *W : Uses) {
    if (W->Kind == UseKind::Read)
      continue;
    for (const Use *R : Uses)
      if (R->Kind != UseKind::Write &&
          (W->Member.empty() || R->Member.empty() || W->Member == R->Member))
        return true;
  }
  return false;
}

bool AnnotatedLoop::sharedTemporary(const ZQOpaqueUsedVariable &UV) const {
  const VarInfo &V = *UV.Var;
  if (V.Type->Kind != KindScalar || UV.Compute != ZQComputePattern_Recurrence ||
      UV.Usage != ZQAccessKind_ReadWrite)
    return false;
  std::vector<const Use *> Uses = usesOf(V);
  return readsWhatIsWritten(Uses) && writtenBeforeEveryRead(Loop, Uses);
}

} // namespace zq

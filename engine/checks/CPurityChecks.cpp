// Checks of C functions that rest on their purity. A function's annotations
// are its attributes (`__attribute__((pure))`, `const`) and the directives
// that apply to one of its declarations: `omp declare simd`, `omp declare
// target` (around it, or naming it), `acc routine` (before it, or naming it).
#include "checks/CPurityChecks.h"

#include "checks/CExpressionChecks.h"
#include "checks/Detectors.h"
#include "checks/LoopDirectives.h"
#include "frontend/c/ClangExpressions.h"
#include "frontend/c/FunctionPurity.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace zq {

namespace {

/// The annotations of the unit's functions, by name.
struct Annotations {
  // Keyed by spelling, so an attribute or directive on a prototype also counts for the definition
  // of the same name.
  std::set<std::string> Pure, Simd, OmpDevice, AccDevice;
};

// Works in two passes: the declarations are gathered first, sorted by line, and the directives are
// then matched to them by name or by line. Attributes count from any declaration outside system
// headers, but only declarations of the main file enter the line table, because their lines are
// compared with those of the directives.
Annotations annotationsOf(ClangSource &Src, const TranslationUnit &Unit) {
  Annotations Out;
  // Declarations of the main file by line, for the directives that apply
  // to the declaration after them.
  std::vector<std::pair<unsigned, std::string>> Declarations;
  for (CXCursor F : Src.topLevel()) {
    // System headers declare none of the file's functions.
    if (kindOf(F) != CXCursor_FunctionDecl ||
        clang_Location_isInSystemHeader(clang_getCursorLocation(F)))
      continue;
    std::string Name = spellingOf(F);
    for (CXCursor A : childrenOf(F))
      if (kindOf(A) == CXCursor_PureAttr || kindOf(A) == CXCursor_ConstAttr)
        Out.Pure.insert(Name);
    ZQOpaquePosition At = Src.position(clang_getRangeStart(clang_getCursorExtent(F)));
    if (At.FilePath && *At.FilePath == Unit.Path)
      Declarations.push_back({At.Line, Name});
  }
  std::sort(Declarations.begin(), Declarations.end());
  auto Next = [&](unsigned Line) -> std::string {
    auto It = std::upper_bound(Declarations.begin(), Declarations.end(),
                               std::make_pair(Line, std::string("\x7f")));
    return It == Declarations.end() ? std::string() : It->second;
  };
  std::vector<std::pair<unsigned, unsigned>> TargetRegions; // [begin, end] lines
  unsigned Open = 0; // the line of an open region, 0 when none is open
  for (const DirectiveInfo &D : Unit.Directives) {
    const std::string &T = D.Text;
    unsigned Line = D.Where.Line;
    if (T.starts_with("omp declare simd")) {
      Out.Simd.insert(Next(Line));
    } else if (T.starts_with("omp declare target") || T.starts_with("omp begin declare target")) {
      // A parenthesis is taken as a list of functions, which annotates the names at once and opens
      // no region.
      if (T.find('(') != std::string::npos) {
        for (const auto &[L, Name] : Declarations)
          if (namesInDirectiveList(T, Name))
            Out.OmpDevice.insert(Name);
      } else {
        Open = Line;
      }
    } else if (T.starts_with("omp end declare target")) {
      // An end without an open region is ignored, and a region that is not closed annotates
      // nothing.
      if (Open)
        TargetRegions.push_back({Open, Line});
      Open = 0;
    } else if (T.starts_with("acc routine")) {
      // With no declared name in the directive, as in `acc routine seq`, it applies to the next
      // declaration instead.
      bool Named = false;
      for (const auto &[L, Name] : Declarations)
        if (namesInDirectiveList(T, Name)) {
          Out.AccDevice.insert(Name);
          Named = true;
        }
      if (!Named)
        Out.AccDevice.insert(Next(Line));
    }
  }
  for (const auto &[L, Name] : Declarations)
    for (auto [B, E] : TargetRegions)
      if (B < L && L < E)
        Out.OmpDevice.insert(Name);
  return Out;
}

class PurityChecks {
public:
  // Purity is computed from Definitions, so Definitions has to stay declared before it: members
  // are initialized in the order of their declaration. Sites and Unit are held by reference and
  // must outlive the object.
  PurityChecks(ClangSource &Src, const TranslationUnit &Unit,
               const std::vector<CallSite> &Sites, CheckCollector &Out)
      : Src(Src), Unit(Unit), Out(Out), Sites(Sites),
        Definitions(mainFileDefinitions(Src, Unit)),
        Purity(analyzePurity(Definitions)), Notes(annotationsOf(Src, Unit)) {
    // Without a file handle Text stays empty, and directiveOf then finds no directive for any
    // loop.
    CXFile Main = clang_getFile(Src.unit(), Unit.Path.c_str());
    if (Main)
      Text = Src.fileText(Main);
  }

  void run() {
    // Recursive functions: the recursion check speaks for their calls.
    for (const CallSite &S : Sites)
      if (!clang_Cursor_isNull(S.Callee) &&
          clang_equalCursors(clang_getCanonicalCursor(S.Callee),
                             clang_getCanonicalCursor(S.Caller)))
        Recursive.insert(spellingOf(S.Caller));
    // One iterator moves through the sites alongside the definitions, so the sites must be grouped
    // by caller in the order of Definitions. A site out of that order would stop the iterator, and
    // the calls after it would not be checked.
    auto Site = Sites.begin();
    for (auto [F, Body] : Definitions) {
      std::string Name = spellingOf(F);
      if (Name != "main" && Purity.at(Name).Pure && !Notes.Pure.count(Name))
        undeclaredPure(F, Name);
      for (; Site != Sites.end() && clang_equalCursors(Site->Caller, F); ++Site)
        if (!Site->Loops.empty())
          call(Site->Call, Site->Loops);
    }
  }

private:
  ZQOpaquePosition at(CXCursor C) { return Src.position(clang_getCursorLocation(C)); }

  void setProcedure(ZQOpaqueCheck &C, CXCursor F) {
    C.Context.ProcedureName = spellingOf(F);
    C.Context.Procedure = at(F);
  }

  void undeclaredPure(CXCursor F, const std::string &Name) {
    ZQOpaqueCheck &C = Out.functionCheck(CheckPureFunction, at(F));
    C.Suggestion = "'" + Name + "' changes no state outside itself and calls only pure functions: "
                   "declare it '__attribute__((pure))' so that the compiler can move and merge "
                   "its calls";
    setProcedure(C, F);
  }

  /// The function of the unit a call reaches, or null.
  const FunctionPurity *callee(CXCursor Call, std::string &Name) {
    // A call through a function pointer refers to a variable or has no referenced declaration, so
    // it gives null here.
    CXCursor D = clang_getCursorReferenced(Call);
    if (kindOf(D) != CXCursor_FunctionDecl)
      return nullptr;
    Name = spellingOf(D);
    auto It = Purity.find(Name);
    return It == Purity.end() ? nullptr : &It->second;
  }

  void call(CXCursor Call, const std::vector<CXCursor> &Loops) {
    std::string Name;
    const FunctionPurity *P = callee(Call, Name);
    // Functions that read globals are dropped even when they are pure, for the offload checks as
    // well as for the simd one.
    if (!P || !P->Pure || P->ReadsGlobals || Recursive.count(Name))
      return;
    // Offloaded loops: the outermost loop with an offload directive.
    for (CXCursor L : Loops) {
      std::optional<LoopDirective> D = directiveOf(L);
      if (!D || !D->offloaded())
        continue;
      bool Omp = D->Words.front() == "omp";
      // An annotated callee ends the search here, so a call in an offloaded loop does not go on to
      // the simd check.
      if ((Omp ? Notes.OmpDevice : Notes.AccDevice).count(Name))
        return;
      // Offload checks are reported once per function and model, at the first such call, however
      // many loops call it.
      if (!Reported.insert({Omp ? 24 : 25, Name}).second)
        return;
      ZQOpaqueCheck &C = Out.functionCheck(Omp ? CheckOmpOffloadFunction : CheckAccOffloadFunction,
                                           at(Call));
      C.Suggestion = "'" + Name + "' is called in a loop offloaded with '" + D->Text +
                     "': annotate it with " +
                     (Omp ? "'#pragma omp declare target'" : "'#pragma acc routine seq'") +
                     " so that it is compiled for the device";
      related(C, Call, Name, *P, L);
      return;
    }
    if (!P->ScalarInterface || Notes.Simd.count(Name))
      return;
    // Here the key includes the innermost loop: two calls of f in the loop at offset 120 share
    // "f@120" and give one check, while a call in another loop gives its own.
    if (!Reported.insert({23, Name + "@" + std::to_string(at(Loops.back()).FileOffset)}).second)
      return;
    ZQOpaqueCheck &C = Out.functionCheck(CheckDeclareSimd, at(Call));
    C.Suggestion = "'" + Name + "' is pure and takes and returns scalars: annotate it with "
                   "'#pragma omp declare simd' so that the loop calling it can be vectorized";
    related(C, Call, Name, *P, Loops.back());
  }

  void related(ZQOpaqueCheck &C, CXCursor Call, const std::string &Name, const FunctionPurity &P,
               CXCursor Loop) {
    // The procedure recorded is the called function, where the annotation belongs, although the
    // check is placed at the call.
    setProcedure(C, P.Definition);
    C.Context.InnerLoop = at(Loop);
    C.Context.OuterLoop = at(Loop);
    ZQOpaqueCheckRelatedCode R;
    R.Subtitle = "Definition of '" + Name + "'";
    R.Items.push_back({at(P.Definition), Name});
    C.mutableRelated().push_back(std::move(R));
  }

  // Builds a bare scope node for the loop, with just its language and start position, so that the
  // directive lookup can run on a libclang cursor.
  std::optional<LoopDirective> directiveOf(CXCursor Loop) {
    if (Text.empty())
      return std::nullopt;
    ScopeNode Node;
    Node.IsLoop = true;
    Node.Lang = LangC;
    Node.Begin = Src.position(clang_getRangeStart(clang_getCursorExtent(Loop)));
    if (!Lines)
      Lines.emplace(Text);
    return loopDirective(Node, Text, &*Lines);
  }

  ClangSource &Src;
  const TranslationUnit &Unit;
  CheckCollector &Out;
  const std::vector<CallSite> &Sites;
  const std::vector<std::pair<CXCursor, CXCursor>> &Definitions;
  std::map<std::string, FunctionPurity> Purity;
  Annotations Notes;
  std::string_view Text;
  std::optional<LineTable> Lines; // of Text, made on the first directive asked for
  // The number of the check with the function's name, to which check 23 adds the loop's offset.
  std::set<std::pair<int, std::string>> Reported;
  std::set<std::string> Recursive;
};

} // namespace

std::vector<UnitCheck> detectCPurityChecks(CXCursor Root, ClangSource &Src,
                                           const TranslationUnit &Unit,
                                           const std::vector<CallSite> &Calls) {
  CheckCollector Out(Unit);
  // An exception, such as Purity.at raises for a missing name, discards the checks already
  // collected instead of returning part of them.
  try {
    PurityChecks(Src, Unit, Calls, Out).run();
  } catch (...) {
    return {};
  }
  return Out.take();
}

} // namespace zq

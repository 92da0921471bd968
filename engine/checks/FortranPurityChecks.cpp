// Pure Fortran procedures of the file called in loops without the
// directive that lets the loop use them: `!$omp declare simd` (23), in an
// offloaded loop `!$omp declare target` (24) or `!$acc routine` (25). A
// procedure's annotation is a directive in its own specification part, or
// one anywhere in the file that names it (`!$acc routine(f) seq` in a
// module).
#include "checks/Detectors.h"
#include "checks/FortranPurity.h"
#include "checks/LoopDirectives.h"
#include "model/SourceTexts.h"
#include "model/Function.h"

#include <map>
#include <optional>
#include <set>

namespace zq {

namespace {

bool insideBody(const ZQOpaquePosition &P, const ScopeNode &Body) {
  return P.FilePath == Body.Begin.FilePath && Body.Begin.FileOffset <= P.FileOffset &&
         P.FileOffset <= Body.End.FileOffset;
}

struct Annotations {
  bool Simd = false, OmpDevice = false, AccDevice = false;
};

class PurityChecks {
public:
  // The members are initialised in the order of their declarations, which matters here: readerOf
  // may build a reader inside Own, R refers to it, and the analysis reads R.
  PurityChecks(const FortranSource &Source, CheckCollector &Out)
      : R(readerOf(Source, Own)), Out(Out), Purity(analyzeFortranPurity(R)) {}

  void run() {
    for (const auto &U : R.units()) {
      const ZQOpaqueFunction *F = R.functionOf(*U);
      if (!F)
        continue;
      std::set<std::string> Elements = elementNames(R, *U);
      for (SyntaxNode N : U->Nodes) {
        std::string Name = calleeName(R, N);
        auto It = Purity.find(Name);
        if (It == Purity.end() || (is(N, "call_expression") && Elements.count(Name)))
          continue;
        const FortranPurity &P = It->second;
        // The first test pairs functions with references and subroutines with `call`; on a
        // mismatch the name stands for something else here.
        if (P.Function != is(N, "call_expression") || !P.Pure || P.ReadsGlobals || P.Recursive)
          continue;
        if (const ScopeNode *Loop = loopAround(*F, R.at(N)))
          call(N, Name, P, *Loop);
      }
    }
  }

private:
  // The outermost offloaded loop ends the method, whether the procedure is reported now, was
  // reported before or is annotated. The simd suggestion is therefore reached just when none of
  // the loops is offloaded.
  void call(SyntaxNode Call, const std::string &Name, const FortranPurity &P,
            const ScopeNode &Loop) {
    // The loops around the call, outermost first.
    std::vector<const ScopeNode *> Loops;
    // Stops at the first enclosing scope that is not a loop. The raw pointers rely on the model's
    // scope tree staying alive, since the pointer from lock() is released at once.
    for (const ScopeNode *L = &Loop; L && L->IsLoop; L = L->Parent.lock().get())
      Loops.insert(Loops.begin(), L);
    const Annotations &A = annotationsOf(P);
    for (const ScopeNode *L : Loops) {
      std::optional<LoopDirective> D = directiveOf(*L);
      if (!D || !D->offloaded())
        continue;
      bool Omp = D->Words.front() == "omp";
      // The insertion runs only if the annotation is absent. A key such as (24, "f") lets a
      // procedure be reported once per directive family, however many loops call it.
      if ((Omp ? A.OmpDevice : A.AccDevice) || !Reported.insert({Omp ? 24 : 25, Name}).second)
        return;
      ZQOpaqueCheck &C =
          Out.functionCheck(Omp ? CheckOmpOffloadFunction : CheckAccOffloadFunction, R.at(Call));
      C.Suggestion = "'" + Name + "' is called in a loop offloaded with '!$" + D->Text +
                     "': add " + (Omp ? "'!$omp declare target'" : "'!$acc routine seq'") +
                     " to its specification part so that it is compiled for the device";
      related(C, Name, P, *L);
      return;
    }
    // This key holds the offset of the innermost loop, as in "f@120": two calls of f in one loop
    // give one check, calls in two loops give two. Subroutines stop here, since ScalarInterface is
    // set just for functions.
    if (!P.ScalarInterface || A.Simd ||
        !Reported.insert({23, Name + "@" + std::to_string(Loop.Begin.FileOffset)}).second)
      return;
    ZQOpaqueCheck &C = Out.functionCheck(CheckDeclareSimd, R.at(Call));
    C.Suggestion = "'" + Name + "' is pure and takes and returns scalars: add '!$omp declare simd(" +
                   Name + ")' to its specification part so that the loop at line " +
                   std::to_string(Loop.Begin.Line) + " can be vectorized";
    related(C, Name, P, Loop);
  }

  void related(ZQOpaqueCheck &C, const std::string &Name, const FortranPurity &P,
               const ScopeNode &Loop) {
    // Must come before the entry below, which reads Context.Procedure. The context then describes
    // the called procedure, while the loop is the one around the call.
    R.setProcedure(C.Context, *P.Unit);
    C.Context.InnerLoop = Loop.Begin;
    C.Context.OuterLoop = Loop.Begin;
    ZQOpaqueCheckRelatedCode Def;
    Def.Subtitle = "Definition of '" + Name + "'";
    Def.Items.push_back({C.Context.Procedure, Name});
    C.mutableRelated().push_back(std::move(Def));
  }

  // The directives of the file that annotate a procedure.
  const Annotations &annotationsOf(const FortranPurity &P) {
    // The directives are scanned on the first request for a unit and cached. References into a
    // std::map survive later insertions, so the returned one stays valid.
    auto [It, New] = Notes.try_emplace(P.Unit);
    if (!New)
      return It->second;
    Annotations &A = It->second;
    const ZQOpaqueFunction *F = R.functionOf(*P.Unit);
    // A directive inside an internal procedure also lies within its host's body; these bodies are
    // excluded so that it does not count for the host.
    std::vector<const ScopeNode *> Nested;
    for (const FortranUnit *U : R.hosted(*P.Unit))
      if (const ZQOpaqueFunction *G = R.functionOf(*U))
        Nested.push_back(G->Body.get());
    for (const DirectiveInfo &D : R.source().Unit.Directives) {
      bool Own = F && insideBody(D.Where, *F->Body);
      for (const ScopeNode *B : Nested)
        Own = Own && !insideBody(D.Where, *B);
      // Without a function in the model Own is false, and just directives that name the procedure
      // count.
      if (!Own && !namesInDirectiveList(D.Text, P.Unit->Name))
        continue;
      A.Simd = A.Simd || D.Text.starts_with("omp declare simd");
      A.OmpDevice = A.OmpDevice || D.Text.starts_with("omp declare target");
      A.AccDevice = A.AccDevice || D.Text.starts_with("acc routine");
    }
    return A;
  }

  std::optional<LoopDirective> directiveOf(const ScopeNode &Loop) {
    if (!Loop.Begin.FilePath)
      return std::nullopt;
    std::shared_ptr<const std::string> Text = Texts.text(*Loop.Begin.FilePath);
    return Text ? loopDirective(Loop, *Text, &Texts.lines(*Loop.Begin.FilePath)) : std::nullopt;
  }

  std::optional<FortranReader> Own;
  const FortranReader &R;
  CheckCollector &Out;
  std::map<std::string, FortranPurity> Purity;
  std::map<const FortranUnit *, Annotations> Notes;
  SourceTexts Texts;
  std::set<std::pair<int, std::string>> Reported;
};

class FortranPurityChecks final : public CheckDetector {
public:
  // A new PurityChecks per source keeps the detector free of state and starts with an empty
  // Reported set.
  void source(const FortranSource &Source, CheckCollector &Out) const override {
    PurityChecks(Source, Out).run();
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeFortranPurityChecks() {
  return std::make_unique<FortranPurityChecks>();
}

} // namespace zq

// Recursive Fortran procedures (67) and calls to them inside loops (16): a
// subroutine that calls itself, or a function with a result variable that
// references itself.
#include "checks/Detectors.h"
#include "checks/FortranUnits.h"
#include "checks/RecursionReports.h"

#include <map>
#include <set>

namespace zq {

namespace {

// The calls of a unit that name its own procedure. A function without a
// result variable names its result with its own name, so only functions
// with `result(...)` can reference themselves.
std::vector<SyntaxNode> selfCalls(const FortranReader &R, const FortranUnit &U) {
  std::vector<SyntaxNode> Out;
  if (!U.isProcedure())
    return Out;
  bool Function = !U.Result.empty();
  for (SyntaxNode N : U.Nodes) {
    if (is(N, "call_expression") && (!Function || U.Result == U.Name))
      continue;
    if (is(N, "subroutine_call") && Function)
      continue;
    if (calleeName(R, N) == U.Name)
      Out.push_back(N);
  }
  return Out;
}

std::vector<ZQOpaquePosition> positions(const FortranReader &R,
                                        const std::vector<SyntaxNode> &Nodes) {
  std::vector<ZQOpaquePosition> Out;
  for (SyntaxNode N : Nodes)
    Out.push_back(R.at(N));
  return Out;
}

class FortranRecursionChecks final : public CheckDetector {
public:
  void source(const FortranSource &Source, CheckCollector &Out) const override {
    std::optional<FortranReader> Own;
    const FortranReader &R = readerOf(Source, Own);
    // The recursive procedures of the file, by a name no other procedure of
    // the file shares.
    std::map<std::string, int> Named;
    for (const auto &U : R.units())
      if (U->isProcedure())
        ++Named[U->Name];
    std::map<std::string, Procedure> Recursive;
    for (const auto &U : R.units()) {
      std::vector<SyntaxNode> Calls = selfCalls(R, *U);
      if (Calls.empty())
        continue;
      ZQOpaqueCheck &C = Out.functionCheck(CheckRecursion, R.at(Calls.front()));
      describeRecursion(C, U->Name, positions(R, Calls));
      R.setProcedure(C.Context, *U);
      if (Named[U->Name] == 1)
        Recursive[U->Name] = {std::move(Calls), !U->Result.empty()};
    }
    if (Recursive.empty())
      return;
    for (const auto &U : R.units()) {
      const ZQOpaqueFunction *F = R.functionOf(*U);
      if (!F)
        continue;
      std::set<std::string> Declared;
      for (const FortranDeclarator &D : R.declarators(*U))
        Declared.insert(D.LowerName);
      for (SyntaxNode N : U->Nodes) {
        auto It = Recursive.find(calleeName(R, N));
        if (It == Recursive.end() || It->second.Function != is(N, "call_expression"))
          continue;
        // name(...) is an array element where the unit declares the name
        // (the function's own result variable included).
        if (It->second.Function && (Declared.count(It->first) || U->Result == It->first))
          continue;
        ZQOpaquePosition At = R.at(N);
        const ScopeNode *Loop = loopAround(*F, At);
        if (!Loop)
          continue;
        ZQOpaqueCheck &C = Out.functionCheck(CheckRecursiveCallInLoop, At);
        describeRecursiveCallInLoop(C, It->first, Loop->Begin.Line,
                                    positions(R, It->second.SelfCalls));
        R.setProcedure(C.Context, *U);
        C.Context.InnerLoop = Loop->Begin;
      }
    }
  }

private:
  struct Procedure {
    std::vector<SyntaxNode> SelfCalls;
    bool Function = false;
  };
};

} // namespace

std::unique_ptr<CheckDetector> makeFortranRecursionChecks() {
  return std::make_unique<FortranRecursionChecks>();
}

} // namespace zq

// A function calls itself when a call names its own declaration: overloads
// of the same name are other functions, and a virtual method's call may
// reach an override, so virtual methods are left out. Calls in lambdas run
// when the lambda does, not as part of the function: they are not counted.
#include "checks/CRecursionChecks.h"

#include "checks/CExpressionChecks.h"
#include "checks/Detectors.h"
#include "checks/RecursionReports.h"
#include "frontend/c/ClangExpressions.h"
#include "frontend/c/FunctionPurity.h"

namespace zq {

namespace {

bool sameFunction(CXCursor A, CXCursor B) {
  return !clang_Cursor_isNull(A) && !clang_Cursor_isNull(B) &&
         clang_equalCursors(clang_getCanonicalCursor(A), clang_getCanonicalCursor(B));
}

struct Recursive {
  CXCursor Definition;
  std::vector<ZQOpaquePosition> SelfCalls;
};

void detect(ClangSource &Src, const TranslationUnit &Unit,
            const std::vector<CallSite> &Sites, CheckCollector &Out) {
  auto At = [&](CXCursor C) { return Src.position(clang_getCursorLocation(C)); };
  const auto &Definitions = mainFileDefinitions(Src, Unit);
  std::vector<Recursive> Found;
  for (auto [F, Body] : Definitions) {
    if (kindOf(F) == CXCursor_CXXMethod && clang_CXXMethod_isVirtual(F))
      continue;
    Recursive R{F, {}};
    for (const CallSite &S : Sites)
      if (!S.InLambda && clang_equalCursors(S.Caller, F) && sameFunction(S.Callee, F))
        R.SelfCalls.push_back(At(S.Call));
    if (R.SelfCalls.empty())
      continue;
    ZQOpaqueCheck &C = Out.functionCheck(CheckRecursion, R.SelfCalls.front());
    describeRecursion(C, spellingOf(F), R.SelfCalls);
    C.Context.ProcedureName = spellingOf(F);
    C.Context.Procedure = At(F);
    Found.push_back(std::move(R));
  }
  for (const CallSite &S : Sites) {
    if (S.InLambda || S.Loops.empty())
      continue;
    for (const Recursive &R : Found) {
      if (!sameFunction(S.Callee, R.Definition))
        continue;
      ZQOpaquePosition Loop = Src.position(clang_getRangeStart(clang_getCursorExtent(S.Loops.back())));
      ZQOpaqueCheck &C = Out.functionCheck(CheckRecursiveCallInLoop, At(S.Call));
      describeRecursiveCallInLoop(C, spellingOf(R.Definition), Loop.Line, R.SelfCalls);
      C.Context.ProcedureName = spellingOf(S.Caller);
      C.Context.Procedure = At(S.Caller);
      C.Context.InnerLoop = Loop;
    }
  }
}

} // namespace

std::vector<UnitCheck> detectCRecursionChecks(CXCursor Root, ClangSource &Src,
                                              const TranslationUnit &Unit,
                                              const std::vector<CallSite> &Calls) {
  CheckCollector Out(Unit);
  try {
    detect(Src, Unit, Calls, Out);
  } catch (...) {
    return {};
  }
  return Out.take();
}

} // namespace zq

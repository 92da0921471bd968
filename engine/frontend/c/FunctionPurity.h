// Which C functions of a translation unit are pure: they change no state a
// caller can see (no writes to globals or static locals, none through
// pointers), do no I/O and call only pure functions (the math library and
// the unit's own pure functions, found together by a fixed point).
#ifndef ZQ_FRONTEND_C_FUNCTIONPURITY_H
#define ZQ_FRONTEND_C_FUNCTIONPURITY_H

#include "frontend/c/ClangSource.h"

#include <map>
#include <string>
#include <vector>

namespace zq {

struct FunctionPurity {
  CXCursor Definition;
  /// Changes nothing a caller sees and returns a value.
  bool Pure = false;
  /// Reads a global or static variable that is not const.
  bool ReadsGlobals = false;
  /// Takes only arithmetic scalars by value and returns one.
  bool ScalarInterface = false;
};

/// A call in a function definition, with the loops around it.
struct CallSite {
  CXCursor Caller; // the definition
  CXCursor Call;
  CXCursor Callee; // the function it names; a null cursor for calls through pointers
  std::vector<CXCursor> Loops; // for, while and do statements around it, outermost first
  bool InLambda = false;       // inside a lambda of the definition
};

/// Every call of the definitions (pairs of a definition and its body), in
/// source order.
std::vector<CallSite>
callSites(const std::vector<std::pair<CXCursor, CXCursor>> &Definitions);

/// The purity of each function definition given, by name.
std::map<std::string, FunctionPurity>
analyzePurity(const std::vector<std::pair<CXCursor, CXCursor>> &Definitions);

} // namespace zq

#endif

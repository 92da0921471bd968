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

/// The purity of each function definition given, by name.
std::map<std::string, FunctionPurity>
analyzePurity(const std::vector<std::pair<CXCursor, CXCursor>> &Definitions);

} // namespace zq

#endif

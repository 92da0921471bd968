// Which Fortran procedures of a file are pure: declared `pure` or
// `elemental`, or changing nothing a caller sees. Such a procedure writes
// only its own unsaved, non-pointer locals, its result and (a subroutine)
// its intent(out) and intent(inout) dummies; it does no I/O, no `stop`, no
// allocation or pointer association, and calls only side-effect-free
// intrinsics and other pure procedures of the file (a fixed point, so
// recursion stays pure). The uses come from the model, the statements and
// calls from the syntax tree.
#ifndef ZQ_CHECKS_FORTRANPURITY_H
#define ZQ_CHECKS_FORTRANPURITY_H

#include "checks/FortranUnits.h"

#include <map>
#include <set>
#include <string>

namespace zq {

struct FortranPurity {
  const FortranUnit *Unit = nullptr;
  bool Function = false;
  bool Pure = false;
  /// Reads a module variable, a COMMON or saved variable or a variable of
  /// its host.
  bool ReadsGlobals = false;
  /// A function whose dummies are scalars of intrinsic types other than
  /// character, read only, and whose result is one.
  bool ScalarInterface = false;
  /// Declared `recursive`, or calls itself.
  bool Recursive = false;
};

/// The purity of the file's procedures, by lower-case name; names that
/// several procedures of the file share are left out.
std::map<std::string, FortranPurity> analyzeFortranPurity(const FortranReader &R);

/// The names a unit declares as arrays or character variables: `name(...)`
/// in the unit is then an element or a substring, not a function
/// reference.
std::set<std::string> elementNames(const FortranReader &R, const FortranUnit &U);

} // namespace zq

#endif

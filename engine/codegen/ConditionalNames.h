// The names that the lines under preprocessor conditionals of a Fortran
// source use, and those of OpenMP's conditional lines. The syntax tree holds
// only the branches the command's macros select, and the conditional lines
// only where the command compiles OpenMP; a fix that declares names
// (implicit none, intents, use lists) must hold for every other selection
// too, so it looks at the text of all branches.
#ifndef ZQ_CODEGEN_CONDITIONALNAMES_H
#define ZQ_CODEGEN_CONDITIONALNAMES_H

#include <set>
#include <string>

namespace zq {

struct ConditionalNames {
  /// Whether the text holds a conditional (#if, #ifdef, #ifndef).
  bool Conditional = false;
  /// The names (lower case) on the lines between a conditional and its
  /// #endif: not keywords, intrinsic procedures, called subroutines,
  /// keyword arguments or components.
  std::set<std::string> Used;
  /// The names that statements there declare (type declarations, and
  /// `implicit` for an implicit statement).
  std::set<std::string> Declared;
  /// The subroutines that call statements there name.
  std::set<std::string> Called;
  /// The names that OpenMP's conditional lines ("!$ n = 4") use and call,
  /// as Used and Called: code only where OpenMP is on.
  std::set<std::string> UsedOnOpenMPLines;
  std::set<std::string> CalledOnOpenMPLines;
};

/// The conditional names of the lines of Text in [Begin, End).
ConditionalNames conditionalNamesIn(const std::string &Text, size_t Begin, size_t End,
                                    bool FixedForm);

} // namespace zq

#endif

// The OpenMP and OpenACC directives written just before a loop, read from
// the source text with their clauses, for the checks of annotated loops.
#ifndef ZQ_CHECKS_LOOPDIRECTIVES_H
#define ZQ_CHECKS_LOOPDIRECTIVES_H

#include "model/LineTable.h"
#include "model/Scope.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

/// One item of a clause list: "a[0:n]" has the name "a" and the section
/// "[0:n]" (C) or "(1:n)" (Fortran).
struct ClauseItem {
  std::string Name;
  std::string Section;
};

/// A clause: "reduction(+:s)" has the name "reduction", the modifier "+"
/// and one item; "map(tofrom: a[0:n])" the modifier "tofrom".
struct Clause {
  std::string Name;
  std::string Modifier;
  std::vector<ClauseItem> Items;
  std::string Argument; // the text between the parentheses, as written
};

/// The directives before a loop, in source order, joined into one.
struct LoopDirective {
  std::string Text;  // e.g. "omp parallel for private(t)", directives joined by " "
  ZQOpaquePosition Where; // the first directive
  std::vector<std::string> Words; // the construct words ("omp", "parallel", "for", ...)
  std::vector<Clause> Clauses;

  bool has(std::string_view Word) const;
  /// The clauses of that name.
  std::vector<const Clause *> clauses(std::string_view Name) const;
  /// The first clause (of the names given) that lists the variable, or null.
  const Clause *listing(const std::string &Var, Language Lang,
                        std::initializer_list<std::string_view> Names) const;
  /// An OpenMP construct that runs the loop's iterations on threads
  /// (`parallel for`, `parallel do`, `target teams distribute parallel for`).
  bool ompParallelLoop() const;
  /// A construct that runs the loop on an accelerator (`omp target ...`,
  /// `acc parallel`, `acc kernels`).
  bool offloaded() const;
};

/// The directives written on the lines just above Loop's first line
/// (blank lines between them allowed); none when there are none. Text is
/// the file's text; Lines, when given, its lines.
std::optional<LoopDirective> loopDirective(const ScopeNode &Loop, std::string_view Text,
                                           const LineTable *Lines = nullptr);

/// The OpenMP and OpenACC directives of the text between the offsets, one
/// text each without the "#pragma" or the sentinel ("omp target data
/// map(to: s.p[0:n])"; Fortran in lower case). A C directive continued
/// with backslashes is one text; each Fortran continuation line is its own.
std::vector<std::string> directivesIn(std::string_view Text, uint64_t From, uint64_t To,
                                      Language Lang);

/// The directives inside the loop's range of the text, one text each
/// ("omp atomic update", "omp critical").
std::vector<std::string> directivesInside(const ScopeNode &Loop, std::string_view Text);

/// Whether a directive's text names Name after its first parenthesis
/// ("omp declare target(f, g)", "acc routine(f) seq").
bool namesInDirectiveList(std::string_view Text, std::string_view Name);

/// Splits a clause argument at its top-level commas.
std::vector<std::string> splitTopLevel(std::string_view Text);

} // namespace zq

#endif

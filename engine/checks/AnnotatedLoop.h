// A loop that an OpenMP or OpenACC directive annotates, with the
// data-sharing its directive gives each variable, for the checks that
// compare the directive with the loop's analysis.
#ifndef ZQ_CHECKS_ANNOTATEDLOOP_H
#define ZQ_CHECKS_ANNOTATEDLOOP_H

#include "checks/LoopDirectives.h"
#include "model/Analysis.h"
#include "model/Check.h"
#include "model/SourceTexts.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zq {

/// How the threads of a parallel loop see a variable.
enum class Sharing {
  Shared,       // one variable for every thread
  Private,      // a copy per thread, uninitialised
  FirstPrivate, // a copy per thread, initialised from the variable
  LastPrivate,  // a copy per thread, the last iteration's value kept
  Reduction,    // a copy per thread, combined at the end
  Unknown,      // default(none), default(private), linear, ...
};

struct VariableSharing {
  Sharing Kind = Sharing::Shared;
  bool Explicit = false; // named in a clause
};

class AnnotatedLoop {
public:
  /// The loop with its directives, when a directive annotates it and the
  /// source can be read.
  static std::optional<AnnotatedLoop> of(const ScopeNode &Loop, const ZQOpaqueAnalysis &Analysis,
                                         SourceTexts &Texts);

  const ScopeNode &Loop;
  const ZQOpaqueAnalyzedSection &Section;
  LoopDirective Directive;
  /// The loop holds directives that order or protect updates (atomic,
  /// critical, ordered, single, master, barrier, locks through calls).
  bool Synchronised = false;

  /// The data-sharing of a variable of the loop under its OpenMP directive.
  VariableSharing sharingOf(const VarInfo &V) const;
  /// The loop variable of a loop nested in this one (not collapsed).
  bool innerInduction(const VarInfo &V) const;
  /// Declared inside the loop (private by the language's rules).
  bool declaredInside(const VarInfo &V) const;
  /// The variable of the loop itself or of one collapse joins to it: the
  /// construct gives it its values.
  bool constructInduction(const VarInfo &V) const;

  /// The analysis of the loop's variable of that name, or null.
  const ZQOpaqueUsedVariable *usedVariable(const std::string &Name) const;
  /// The variable's uses inside the loop, in source order.
  std::vector<const Use *> usesOf(const VarInfo &V) const;
  /// The first use of the variable after the loop in its function, or null.
  const Use *nextUseAfter(const VarInfo &V) const;
  /// Whether a use reads the value its variable held before it: not a
  /// write, nor a Fortran DO statement, which assigns its variable first.
  bool readsValue(const Use &U) const;
  /// Whether the value the variable holds when the loop ends is read after it.
  bool readAfterLoop(const VarInfo &V) const;

  /// Whether some use reads what a use writes. The components of a
  /// structure are distinct objects: writing g%a and reading g%m touch
  /// nothing in common.
  static bool readsWhatIsWritten(const std::vector<const Use *> &Uses);
  /// A scalar that the analysis finds carried between iterations but that
  /// every iteration writes before each of its reads, in the loop's body or
  /// in the body of an inner loop that holds the read: it needs a private
  /// copy, not sequential execution.
  bool sharedTemporary(const ZQOpaqueUsedVariable &UV) const;

  /// Related code: the directive line, titled with its text.
  ZQOpaqueCheckRelatedCode directiveRelated() const;

private:
  AnnotatedLoop(const ScopeNode &Loop, const ZQOpaqueAnalyzedSection &Section, LoopDirective D)
      : Loop(Loop), Section(Section), Directive(std::move(D)) {}

  std::set<const VarInfo *> Collapsed, Inner, Declared;
};

/// A new loop check at Where whose AutoFix context names no fix.
std::shared_ptr<ZQOpaqueCheck> newLoopCheck(ZQCheckID Id, const ZQOpaquePosition &Where);

/// The related code of a variable's uses: "read", "written" or "updated".
ZQOpaqueCheckRelatedCode usesRelated(const std::string &Subtitle,
                                     const std::vector<const Use *> &Uses);

} // namespace zq

#endif

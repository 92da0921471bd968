// The scoping units of a Fortran syntax tree as the source-stage detectors
// read them: programs, procedures and modules with their dummy arguments
// and every node of their own (nested units left out), and small helpers
// for declarations.
#ifndef ZQ_CHECKS_FORTRANUNITS_H
#define ZQ_CHECKS_FORTRANUNITS_H

#include "checks/CheckDetector.h"
#include "frontend/fortran/FortranSymbols.h"
#include "frontend/fortran/FortranSyntax.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace zq {

struct FortranUnit {
  enum Kind { Program, Subroutine, Function, ModuleProcedure, Module, Submodule, BlockData };
  Kind K = Program;
  SyntaxNode Node{};
  SyntaxNode Statement{}; // the opening statement; null for a program without one
  std::string Name;   // lower case; "main" for a program without a name
  const FortranUnit *Host = nullptr; // the module or procedure that contains it
  std::vector<SyntaxNode> Dummies;   // name nodes, in order
  std::string Result;                // a function's result variable
  bool Recursive = false, BindC = false;
  /// Every named node of the unit in source order, without nested units,
  /// interface bodies and derived-type definitions.
  std::vector<SyntaxNode> Nodes;

  bool isProcedure() const { return K == Subroutine || K == Function || K == ModuleProcedure; }
  bool isModule() const { return K == Module || K == Submodule; }
};

/// One declaration statement item: a declarator of a type declaration or
/// of an attribute statement, with the statement's attributes.
struct FortranDeclarator {
  SyntaxNode Statement{};
  SyntaxNode Declarator{};
  SyntaxNode Name{};
  std::string LowerName;
  SyntaxNode Type{}; // the declared type; null in attribute statements
  std::vector<SyntaxNode> Attributes;
};

/// A source and the helpers every Fortran detector needs.
class FortranReader {
public:
  explicit FortranReader(const FortranSource &Source);

  const std::vector<std::unique_ptr<FortranUnit>> &units() const { return Units; }
  const SyntaxTree &tree() const { return Source.Tree; }
  const FortranSource &source() const { return Source; }

  std::string_view text(SyntaxNode N) const { return Source.Tree.textOf(N); }
  std::string lower(SyntaxNode N) const { return lowerName(text(N)); }
  ZQOpaquePosition at(SyntaxNode N) const;
  /// The beginning of the input file.
  ZQOpaquePosition fileStart() const;

  /// The declarators of a unit's declarations, in source order.
  const std::vector<FortranDeclarator> &declarators(const FortranUnit &U) const;
  /// The lower-case word an attribute starts with ("intent", "save", ...).
  std::string attributeWord(SyntaxNode Attribute) const;
  /// Whether the unit, or a unit it inherits its implicit rules from,
  /// holds `implicit none`.
  bool implicitNone(const FortranUnit &U) const;
  /// The function of the model that stands for a unit, or null.
  const ZQOpaqueFunction *functionOf(const FortranUnit &U) const;
  /// The units a unit hosts directly, in source order.
  const std::vector<const FortranUnit *> &hosted(const FortranUnit &U) const;
  /// The units a unit hosts, directly or not, in source order.
  std::vector<const FortranUnit *> hostedWithin(const FortranUnit &U) const;
  /// The units of a (lower-case) name, in source order.
  const std::vector<const FortranUnit *> &named(const std::string &Name) const;
  /// Sets the procedure of an AutoFix context to the unit's.
  void setProcedure(ZQOpaqueCheckAutoFixContext &X, const FortranUnit &U) const;

private:
  void collect(SyntaxNode Parent, const FortranUnit *Host);
  void add(SyntaxNode Node, FortranUnit::Kind K, const FortranUnit *Host);
  void gather(SyntaxNode N, std::vector<SyntaxNode> &Out) const;
  std::vector<FortranDeclarator> readDeclarators(const FortranUnit &U) const;

  /// The lookups a file of many units needs to stay linear, made once.
  void index();

  const FortranSource &Source;
  std::vector<std::unique_ptr<FortranUnit>> Units;
  std::map<const FortranUnit *, std::vector<const FortranUnit *>> Hosted;
  std::map<std::string, std::vector<const FortranUnit *>, std::less<>> ByName;
  std::map<std::string, std::vector<const ZQOpaqueFunction *>, std::less<>> FunctionsByName;
  // Read once: nearly every detector asks for them, unit by unit.
  std::map<const FortranUnit *, std::vector<FortranDeclarator>> Declarators;
};

/// The units of a source as the detectors share them, or, when the source
/// comes without (a detector run alone), read into Own.
const FortranReader &readerOf(const FortranSource &Source, std::optional<FortranReader> &Own);

bool isFortranName(SyntaxNode N);

/// The name a `call` or a reference `name(...)` names, lower case; empty
/// for other nodes and callees that are not plain names.
std::string calleeName(const FortranReader &R, SyntaxNode N);

/// The innermost loop of a function's model around a position, or null.
const ScopeNode *loopAround(const ZQOpaqueFunction &F, const ZQOpaquePosition &P);
/// The model's counted loop that begins at a position, with an induction
/// variable and no early exit, or null.
const ScopeNode *countedLoopAt(const ZQOpaqueFunction &F, const ZQOpaquePosition &P);
/// The last of the uses of a variable at a position that changes it (any
/// use when Changing is false), or null.
const Use *useAt(const std::vector<const Use *> &Uses, const ZQOpaquePosition &P,
                 bool Changing = false);

/// The names (lower case) on a unit's conditional-compilation lines
/// (`!$ n = omp_get_max_threads()`, fixed-form `c$` and `*$`): code that the
/// compiler reads only with OpenMP, and the parse takes for comments. Text
/// is the original text of the source's file.
std::set<std::string> conditionalCompilationNames(const FortranReader &R, const FortranUnit &U,
                                                  std::string_view Text);

/// The uses of a unit by their place, for asking useAt of many places: a
/// walk that asks it for every name of a long statement or procedure would
/// otherwise read every use for each.
class UsesByPlace {
public:
  explicit UsesByPlace(const std::vector<const Use *> &Uses);
  /// As useAt over the uses given.
  const Use *at(const ZQOpaquePosition &P, bool Changing = false) const;

private:
  std::unordered_map<uint64_t, std::vector<const Use *>> ByOffset;
};

/// An interface block whose bodies describe specific procedures (no
/// generic name, operator or `abstract`).
bool isSpecificInterface(SyntaxNode Interface);

/// A declared type for argument matching: the intrinsic type and its kind
/// when it is a number ("real*8" for `double precision`, `real(8)` and
/// `real*8`; "complex*8" for `complex*16`; "real" for the default kind,
/// "real*?" for a named kind), "type:t" for `type(t)`; empty when not
/// comparable.
std::string typeKey(SyntaxNode Type, const SyntaxTree &Tree);

/// The extents a declaration gives an entity: those of its declarator, else
/// of the statement's `dimension` attribute; none for a scalar.
std::vector<SyntaxNode> declaredExtents(SyntaxNode Declarator, SyntaxNode Statement,
                                        const SyntaxTree &Tree);

/// The rank a declaration gives an entity: the extents of its declarator,
/// else of the statement's `dimension` attribute; 0 without either, -1 for
/// an assumed rank (`..`). AssumedShape tells whether every extent is `:`
/// or `lower:`.
int declaredRank(SyntaxNode Declarator, SyntaxNode Statement, const SyntaxTree &Tree,
                 bool *AssumedShape = nullptr);

/// The signature of a subroutine or function (none for one with an
/// alternate return or a dummy it cannot read).
std::optional<ProcedureSignature> signatureOf(SyntaxNode Procedure, const SyntaxTree &Tree);

/// The exports of a module unit.
ModuleExports moduleExportsOf(SyntaxNode Module, const SyntaxTree &Tree);
/// The names a scoping unit gives an explicit interface in its own
/// specification part: interface blocks (generic names and bodies) and
/// procedure declarations.
std::set<std::string> declaredInterfaces(SyntaxNode Unit, const SyntaxTree &Tree);

/// Where `implicit none` goes in a unit: before the first item after the
/// unit's statement and its use and import statements.
ZQOpaquePosition implicitNoneInsertion(const FortranReader &R, const FortranUnit &U);

} // namespace zq

#endif

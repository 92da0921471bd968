// The names a Fortran scoping unit knows: its variables and named constants
// with their types, shapes and attributes, the procedures it may call, and
// what it sees of its host and of the modules of the same file. Names are
// kept in lower case.
#ifndef ZQ_FRONTEND_FORTRAN_FORTRANSYMBOLS_H
#define ZQ_FRONTEND_FORTRAN_FORTRANSYMBOLS_H

#include "model/Variable.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace zq {

enum class Intent { None, In, Out, InOut };

struct ProcedureInfo;

/// A component of a derived type.
struct Component {
  bool Floating = false;
  bool IsArray = false;
  bool Pointer = false, Allocatable = false;
  std::string TypeName; // of a derived-type component, lower case
};

/// A derived type: its components by name (lower case).
struct DerivedTypeInfo {
  std::map<std::string, Component> Components;
  /// The component names in declaration order.
  std::vector<std::string> Order;
  /// Every component is known: no parent type, no type parameters.
  bool Complete = true;
  /// The names of the procedures bound to the type (specific and generic
  /// bindings of its own), lower case.
  std::set<std::string> Bindings;
  /// The type it extends, lower case; empty when none.
  std::string Parent;
};

struct FortranSymbol {
  VarRef Var; // null for a name that is only a procedure
  bool IsArray = false;
  bool IsCharacter = false;
  bool IsInteger = false;
  bool IsConstant = false;          // a named constant (parameter)
  std::optional<long long> Value;   // its value, for integer constants
  Intent DummyIntent = Intent::None;
  bool IsProcedure = false;         // external, in an interface, or a statement function
  // A module procedure: what a call can do to its arguments.
  std::shared_ptr<const ProcedureInfo> Procedure;
  std::string TypeName; // a variable of a derived type: the type's name
};

/// A procedure defined in the file: what a call can do to its arguments.
struct ProcedureInfo {
  std::vector<Intent> Intents; // per dummy argument, in order
  bool Pure = false;           // pure or elemental: no effect beyond its arguments
  bool IsFunction = false;
};

/// Implicit typing: the type of undeclared names by their first letter.
struct ImplicitRules {
  bool None = false;
  // 'a'..'z': the type's spelling and whether it is floating-point.
  std::string Spelling[26];
  bool Floating[26] = {};
  bool Integer[26] = {};
  ImplicitRules();
};

class SymbolTable {
public:
  explicit SymbolTable(std::shared_ptr<const SymbolTable> Host = nullptr)
      : Host(std::move(Host)) {
    if (this->Host)
      Implicit = this->Host->Implicit;
  }
  /// Frees the modules only this table uses without recursion, however long
  /// their chain of uses.
  ~SymbolTable();
  SymbolTable(const SymbolTable &) = delete;
  SymbolTable &operator=(const SymbolTable &) = delete;

  /// The symbol of a name here or in the host, or null.
  const FortranSymbol *find(const std::string &Name) const;
  /// The symbol declared in this unit itself or associated by a use of a
  /// whole module, or null.
  const FortranSymbol *findLocal(const std::string &Name) const;
  void add(const std::string &Name, FortranSymbol S) {
    Names[Name] = std::move(S);
    Declared->Names.insert(Name);
  }

  /// Makes the names of \p Module (its own and those it makes visible in
  /// turn) visible here, but those in \p Excluded, and its derived types;
  /// with \p TypesOnly its types alone. A name declared here, or visible
  /// through an earlier use, comes first. The module's names are looked up
  /// through it, not copied: a chain of modules that each use the one
  /// before costs memory in proportion to its length.
  void useModule(std::shared_ptr<const SymbolTable> Module, std::set<std::string> Excluded,
                 bool TypesOnly = false);

  /// Marks a complete table that front ends on other threads read: it
  /// keeps a set of declared names of its own, which tables that use it
  /// from then on copy instead of sharing (and growing) it.
  void share();

  /// A derived type defined here, in the host, or in a module used here.
  const DerivedTypeInfo *findType(const std::string &Name) const;
  void addType(const std::string &Name, DerivedTypeInfo T) {
    Types[Name] = std::move(T);
    Declared->Types.insert(Name);
  }

  ImplicitRules Implicit;

private:
  struct Use {
    std::shared_ptr<const SymbolTable> Module;
    std::set<std::string> Excluded;
    bool TypesOnly = false;
  };

  /// The entry of \p Name in the map \p Member of this table or of a
  /// module it uses (depth first, in the order of the uses), or null.
  /// With \p Renamable (names, not types) the names a use excludes and the
  /// uses of types only are left out.
  template <typename T>
  const T *findAssociated(const std::string &Name,
                          std::map<std::string, T> SymbolTable::*Member,
                          bool Renamable) const;

  /// Every name and type declared by this table or a table it may reach
  /// through its uses (and maybe more): shared by the tables that use one
  /// another, so that a name declared by none of them is known missing at
  /// once, without looking through every module of a long chain.
  struct DeclaredNames {
    std::unordered_set<std::string> Names, Types;
  };

  std::shared_ptr<const SymbolTable> Host;
  bool Shared = false;
  std::shared_ptr<DeclaredNames> Declared = std::make_shared<DeclaredNames>();
  std::map<std::string, FortranSymbol> Names;
  std::map<std::string, DerivedTypeInfo> Types;
  std::vector<Use> Uses;
};

} // namespace zq

#endif

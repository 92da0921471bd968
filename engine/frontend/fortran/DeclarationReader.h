// Reads the specification part of a Fortran scoping unit (type
// declarations, attribute statements, parameter, implicit, use, common, ...)
// into its symbol table, and makes the unit's variables.
#ifndef ZQ_FRONTEND_FORTRAN_DECLARATIONREADER_H
#define ZQ_FRONTEND_FORTRAN_DECLARATIONREADER_H

#include "frontend/fortran/FortranSymbols.h"
#include "frontend/fortran/FortranSyntax.h"
#include "frontend/fortran/SourceMap.h"
#include "model/MessageId.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zq {

/// What the file itself defines that other units can refer to.
struct FileDefinitions {
  std::map<std::string, std::shared_ptr<const SymbolTable>> Modules;
  std::map<std::string, ProcedureInfo> Procedures;
  /// The names of a module another source of the project defines, or null.
  std::function<std::shared_ptr<const SymbolTable>(const std::string &)> External;
  /// What a call can do to the arguments of an external procedure that
  /// another source of the project defines, or null.
  std::function<const ProcedureInfo *(const std::string &)> ExternalProcedure;
};

/// A construct met in the specification part that the analysis does not model.
struct UnmodelledConstruct {
  UnsupportedFeature Feature;
  SyntaxNode Where;
};

class DeclarationReader {
public:
  /// Variables of a module, or saved in common, are global.
  DeclarationReader(const SyntaxTree &Tree, const SourceMap &Map, SymbolTable &Table,
                    const FileDefinitions &File, bool ModuleScope)
      : Tree(Tree), Map(Map), Table(Table), File(File), ModuleScope(ModuleScope) {}

  /// A dummy argument of the unit, before its declarations.
  void declareDummy(SyntaxNode Name);
  /// The result variable of a function, with the type of the function
  /// statement's prefix (a null node for none).
  void declareResult(SyntaxNode Name, SyntaxNode Type);
  /// Reads one item of the unit's body. False when it is no specification
  /// item (an executable statement, a construct, ...).
  bool read(SyntaxNode Item);
  /// Makes the variables and enters them into the table; the unit's own
  /// variables in order of declaration.
  std::vector<VarRef> finish();

  std::vector<UnmodelledConstruct> Unmodelled;
  /// Names the unit's executable part assigns to with subscripts more than
  /// once: arrays, whatever their first assignment looks like.
  std::set<std::string> AssignedElsewhere;

private:
  struct Dimension {
    SyntaxNode Lower{}, Upper{};
    bool Deferred = false; // ":" or "*": no extent of its own
  };
  struct Draft {
    SyntaxNode Where{};
    bool HasWhere = false;
    bool HasType = false;
    std::string Spelling;
    bool Floating = false, Integer = false, Character = false, Derived = false;
    std::string TypeName;
    bool HasDims = false;
    std::vector<Dimension> Dims;
    bool Allocatable = false, Pointer = false, Constant = false, External = false;
    bool Saved = false, Dummy = false, Result = false;
    bool Intrinsic = false; // named in an `intrinsic` statement
    bool Optional = false;
    Intent DummyIntent = Intent::None;
    SyntaxNode Init{};
    bool HasInit = false;
  };
  struct TypeSpec {
    bool Given = false;
    std::string Spelling;
    bool Floating = false, Integer = false, Character = false, Derived = false;
    bool IsProcedure = false;
    std::string TypeName; // of a derived type
  };
  struct Attributes {
    bool HasDims = false;
    std::vector<Dimension> Dims;
    bool Allocatable = false, Pointer = false, Constant = false, External = false, Saved = false;
    bool Intrinsic = false, Optional = false;
    Intent DummyIntent = Intent::None;
  };

  Draft &draft(const std::string &Name, SyntaxNode Where);
  TypeSpec typeSpec(SyntaxNode Type);
  static void giveType(Draft &D, const TypeSpec &T);
  void attribute(SyntaxNode Qualifier, Attributes &A);
  std::vector<Dimension> dimensions(SyntaxNode List);
  void declarator(SyntaxNode D, const TypeSpec &T, const Attributes &A);
  void declaration(SyntaxNode Decl);
  void modification(SyntaxNode Mod);
  void parameters(SyntaxNode Stmt);
  void implicit(SyntaxNode Stmt);
  void use(SyntaxNode Stmt);
  void common(SyntaxNode Stmt);
  void derivedType(SyntaxNode Definition);
  void namesOnly(SyntaxNode Stmt, void (*Apply)(Draft &));
  std::optional<long long> constant(SyntaxNode Expr) const;
  std::string text(SyntaxNode N) const { return std::string(Tree.textOf(N)); }

  const SyntaxTree &Tree;
  const SourceMap &Map;
  SymbolTable &Table;
  const FileDefinitions &File;
  bool ModuleScope;
  bool ExecutableSeen = false;
  std::map<std::string, Draft> Drafts;
  std::vector<std::string> Order;
  std::map<std::string, long long> Values; // named constants evaluated so far
};

/// What a call can do to the arguments of a procedure unit (subroutine,
/// function, module procedure or interface body).
ProcedureInfo procedureInfoOf(SyntaxNode Unit, const SyntaxTree &Tree);

/// The name node of a declarator (a name, a sized, initialised or coarray
/// declarator), or a null node.
SyntaxNode declaredNameOf(SyntaxNode Declarator);

/// The intent an attribute (`intent(in)`, ...) gives; None for any other.
Intent intentOfAttribute(SyntaxNode Qualifier);

/// The name of a program unit or procedure, lower case ("" when it has none).
std::string unitName(SyntaxNode Unit, const SyntaxTree &Tree);

} // namespace zq

#endif

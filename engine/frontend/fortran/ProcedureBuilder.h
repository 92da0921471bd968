// Builds the scope tree of one Fortran program unit or procedure: its
// declarations, its do loops (block, labelled, do while, do concurrent),
// the uses of its variables in source order with array subscripts as affine
// forms, operation counts and the constructs the analysis does not model.
#ifndef ZQ_FRONTEND_FORTRAN_PROCEDUREBUILDER_H
#define ZQ_FRONTEND_FORTRAN_PROCEDUREBUILDER_H

#include "frontend/fortran/DeclarationReader.h"
#include "frontend/fortran/FortranSymbols.h"
#include "frontend/fortran/FortranSyntax.h"
#include "frontend/fortran/SourceMap.h"
#include "model/Function.h"
#include "model/MessageId.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zq {

class ProcedureBuilder {
public:
  ProcedureBuilder(const SyntaxTree &Tree, const SourceMap &Map, const FileDefinitions &File)
      : Tree(Tree), Map(Map), File(File) {}

  /// The function of a unit (program, subroutine, function, module
  /// procedure; or the file's top level when it holds a main program without
  /// a program unit). Table starts out empty with the unit's host and holds
  /// the unit's own names afterwards.
  std::unique_ptr<ZQOpaqueFunction> build(SyntaxNode Unit,
                                          const std::shared_ptr<SymbolTable> &Table);

  /// Reads the specification part of a module into Table (its variables
  /// are global). Returns how many constructs it holds that the analysis
  /// does not model (a module has no scope to report them in).
  static size_t readModule(SyntaxNode Module, const SyntaxTree &Tree, const SourceMap &Map,
                           const FileDefinitions &File, SymbolTable &Table);

private:
  struct Value {
    bool Floating = false;
  };

  // Statements.
  void block(const std::vector<SyntaxNode> &Items, size_t Begin, size_t End);
  void statement(SyntaxNode S);
  ScopeNode &newLoop(uint32_t Begin, uint32_t End);
  void loopBody(ScopeNode &Loop, const std::string &Label, const std::vector<SyntaxNode> &Items,
                size_t Begin, size_t End);
  void doLoop(SyntaxNode Loop);
  void labelledLoop(SyntaxNode Do, const std::vector<SyntaxNode> &Items, size_t Begin, size_t End,
                    SyntaxNode Last);
  void loopHeader(SyntaxNode Do, ScopeNode &Loop);
  void countedHeader(SyntaxNode Control, ScopeNode &Loop);
  void concurrentHeader(SyntaxNode Header, ScopeNode &Loop);
  /// Reads the expressions under N as part of every iteration of Loop (a
  /// `do while` condition, a `do concurrent` mask).
  void readEveryIteration(SyntaxNode N, ScopeNode &Loop);
  void ifConstruct(SyntaxNode If);
  void clauses(SyntaxNode Construct);
  void blockConstruct(SyntaxNode Block);
  void associate(SyntaxNode Assoc);
  void forall(SyntaxNode Forall);
  void keywordStatement(SyntaxNode S);
  void io(SyntaxNode S);
  /// An item of a read statement's list, implied-do loops included: what
  /// it names is written.
  void inputItem(SyntaxNode Item);
  /// The loop control of an implied-do loop, (items, i = lo, hi): its
  /// bounds are read and its index written. Returns the control node (null
  /// without one) so that the caller can walk the items around it.
  SyntaxNode impliedDoControl(SyntaxNode ImpliedDo);
  void allocation(SyntaxNode S);
  void subroutineCall(SyntaxNode S);
  void assignment(SyntaxNode S);
  bool updateInPlace(SyntaxNode Left, SyntaxNode Right);
  bool extremumInPlace(SyntaxNode Left, SyntaxNode Right);
  bool logicalInPlace(SyntaxNode Left, SyntaxNode Right);
  std::vector<SyntaxNode> itemsOf(SyntaxNode Owner);

  // Expressions.
  Value expression(SyntaxNode E);
  Value reference(SyntaxNode Call, UseKind Kind, char Op, bool Escapes);
  // Association: E's last component is a pointer that the statement
  // associates (nullify, allocate, =>), not its target.
  Value member(SyntaxNode E, UseKind Kind, char Op, bool Escapes, bool Association = false);
  void lvalue(SyntaxNode E, UseKind Kind, char Op, bool Escapes = false);
  Value call(const std::string &Name, SyntaxNode Args, SyntaxNode Where);
  void argument(SyntaxNode Arg, Intent In, bool Known);
  void countOperation(bool Floating) { (Floating ? Current->Ops.Flops : Current->Ops.OtherOps)++; }
  AffineForm affine(SyntaxNode E);
  std::optional<Component> componentOf(SyntaxNode Member);
  /// Whether s%f names a procedure bound to the type of s (or to a type it
  /// extends) rather than a component.
  bool boundProcedure(SyntaxNode Member);
  std::string typeNameOf(SyntaxNode E);
  bool isFloating(SyntaxNode Reference);
  bool readsElement(SyntaxNode E);
  bool isArrayReference(SyntaxNode Call);

  // Names.
  const FortranSymbol *symbolOf(SyntaxNode Name, bool AsArray = false);
  std::string name(SyntaxNode N) const { return lowerName(Tree.textOf(N)); }
  void addUse(const VarRef &V, UseKind Kind, char Op, SyntaxNode Where,
              std::vector<AffineForm> Subscripts = {}, bool IsElement = false,
              std::string Member = {}, bool Escapes = false);
  void unsupported(UnsupportedFeature Feature, SyntaxNode Where);
  void exitLoops(size_t Count);
  ZQOpaquePosition at(SyntaxNode N) const { return Map.position(startByte(N)); }
  uint64_t offsetOf(SyntaxNode N) const { return at(N).FileOffset; }
  void findAssignedArrays(SyntaxNode N);

  const SyntaxTree &Tree;
  const SourceMap &Map;
  const FileDefinitions &File;
  std::shared_ptr<SymbolTable> Table; // the innermost scoping unit or block
  std::shared_ptr<SymbolTable> UnitTable;
  std::string FunctionName;
  ScopeNode *Current = nullptr;
  ScopeNode *Body = nullptr;
  std::vector<ScopeNode *> Loops;       // open loops, outermost first
  std::vector<std::string> LoopNames;   // their construct names ("" for none)
  std::vector<uint64_t> Guards;         // offsets of enclosing conditionals and loops
  std::set<std::string> AssignedArrays; // names written with subscripts
  std::set<std::string> AssignedTwice;  // ... in more than one statement
  unsigned Order = 0;
  unsigned Statements = 0; // statements seen so far in the procedure
  unsigned Statement = 0;  // the one being built
};

} // namespace zq

#endif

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
  std::unique_ptr<ZQOpaqueFunction> build(TSNode Unit, const std::shared_ptr<SymbolTable> &Table);

  /// Reads the specification part of a module into Table (its variables
  /// are global). Returns how many constructs it holds that the analysis
  /// does not model (a module has no scope to report them in).
  static size_t readModule(TSNode Module, const SyntaxTree &Tree, const SourceMap &Map,
                         const FileDefinitions &File, SymbolTable &Table);

private:
  struct Value {
    bool Floating = false;
  };

  // Statements.
  void block(const std::vector<TSNode> &Items, size_t Begin, size_t End);
  void statement(TSNode S);
  ScopeNode &newLoop(uint32_t Begin, uint32_t End);
  void loopBody(ScopeNode &Loop, const std::string &Label, const std::vector<TSNode> &Items,
                size_t Begin, size_t End);
  void doLoop(TSNode Loop);
  void labelledLoop(TSNode Do, const std::vector<TSNode> &Items, size_t Begin, size_t End,
                    TSNode Last);
  void loopHeader(TSNode Do, ScopeNode &Loop);
  void countedHeader(TSNode Control, ScopeNode &Loop);
  void concurrentHeader(TSNode Header, ScopeNode &Loop);
  /// Reads the expressions under N as part of every iteration of Loop (a
  /// `do while` condition, a `do concurrent` mask).
  void readEveryIteration(TSNode N, ScopeNode &Loop);
  void ifConstruct(TSNode If);
  void clauses(TSNode Construct);
  void blockConstruct(TSNode Block);
  void associate(TSNode Assoc);
  void forall(TSNode Forall);
  void keywordStatement(TSNode S);
  void io(TSNode S);
  /// An item of a read statement's list, implied-do loops included: what
  /// it names is written.
  void inputItem(TSNode Item);
  /// The loop control of an implied-do loop, (items, i = lo, hi): its
  /// bounds are read and its index written. Returns the control node (null
  /// without one) so that the caller can walk the items around it.
  TSNode impliedDoControl(TSNode ImpliedDo);
  void allocation(TSNode S);
  void subroutineCall(TSNode S);
  void assignment(TSNode S);
  bool updateInPlace(TSNode Left, TSNode Right);
  bool extremumInPlace(TSNode Left, TSNode Right);
  bool logicalInPlace(TSNode Left, TSNode Right);
  std::vector<TSNode> itemsOf(TSNode Owner);

  // Expressions.
  Value expression(TSNode E);
  Value reference(TSNode Call, UseKind Kind, char Op, bool Escapes);
  // Association: E's last component is a pointer that the statement
  // associates (nullify, allocate, =>), not its target.
  Value member(TSNode E, UseKind Kind, char Op, bool Escapes, bool Association = false);
  void lvalue(TSNode E, UseKind Kind, char Op, bool Escapes = false);
  Value call(const std::string &Name, TSNode Args, TSNode Where);
  void argument(TSNode Arg, Intent In, bool Known);
  void countOperation(bool Floating) { (Floating ? Current->Ops.Flops : Current->Ops.OtherOps)++; }
  AffineForm affine(TSNode E);
  std::optional<Component> componentOf(TSNode Member);
  std::string typeNameOf(TSNode E);
  bool isFloating(TSNode Reference);
  bool readsElement(TSNode E);
  bool isArrayReference(TSNode Call);

  // Names.
  const FortranSymbol *symbolOf(TSNode Name, bool AsArray = false);
  std::string name(TSNode N) const { return lowerName(Tree.textOf(N)); }
  void addUse(const VarRef &V, UseKind Kind, char Op, TSNode Where,
              std::vector<AffineForm> Subscripts = {}, bool IsElement = false,
              std::string Member = {}, bool Escapes = false);
  void unsupported(UnsupportedFeature Feature, TSNode Where);
  void exitLoops(size_t Count);
  ZQOpaquePosition at(TSNode N) const { return Map.position(ts_node_start_byte(N)); }
  uint64_t offsetOf(TSNode N) const { return at(N).FileOffset; }
  void findAssignedArrays(TSNode N);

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

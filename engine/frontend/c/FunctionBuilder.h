// Builds the scope tree of one C or C++ function body: loops, uses of
// variables with their subscripts, operation counts and the constructs the
// analysis does not model.
#ifndef ZQ_FRONTEND_C_FUNCTIONBUILDER_H
#define ZQ_FRONTEND_C_FUNCTIONBUILDER_H

#include "frontend/c/ClangSource.h"
#include "model/Function.h"
#include "model/MessageId.h"

#include <memory>
#include <vector>

namespace zq {

class FunctionBuilder {
public:
  explicit FunctionBuilder(ClangSource &Src) : Src(Src) {}

  /// The function of a definition cursor with its body.
  std::unique_ptr<ZQOpaqueFunction> build(CXCursor Definition, CXCursor Body);

private:
  // Statements.
  void statement(CXCursor C);
  void declaration(CXCursor VarDecl);
  void loop(CXCursor C);
  void forHeader(CXCursor C, ScopeNode &Loop, CXCursor &Body,
                 std::vector<const VarInfo *> &BoundVariables);
  /// A for loop stays counted only while its body leaves the induction
  /// variable and the variables of its bound alone.
  void keepCountableOnlyIfHeaderRules(ScopeNode &Loop, CXCursor Body,
                                      const std::vector<const VarInfo *> &BoundVariables);
  void guarded(CXCursor C, uint64_t GuardOffset);

  // Expressions.
  void expression(CXCursor C);
  void lvalue(CXCursor C, UseKind Kind, char Op);
  bool element(CXCursor C, UseKind Kind, char Op, std::string Member,
               bool ThroughElement = false);
  void unknownWrite(CXCursor Target);
  void assignment(CXCursor C);
  void recordValue(CXCursor Value);
  void compoundAssignment(CXCursor C, char Op);
  bool minMaxUpdate(CXCursor If);
  void call(CXCursor C);
  void countOperation(CXCursor C);
  AffineForm affine(CXCursor C);
  static std::string boundText(const AffineForm &F);

  void addUse(VarRef V, UseKind Kind, char Op, CXCursor Where,
              std::vector<AffineForm> Subscripts = {}, bool IsElement = false,
              std::string Member = {}, bool Escapes = false);
  void unsupported(UnsupportedFeature Feature, CXCursor Where);
  void earlyExitOfAllLoops();
  VarRef variableOf(CXCursor Ref);
  std::string textOf(CXCursor C);

  ClangSource &Src;
  std::string FunctionName;
  ScopeNode *Current = nullptr;
  std::vector<ScopeNode *> Loops;       // open loops, outermost first
  std::vector<bool> Breakables;         // true = loop, false = switch
  std::vector<uint64_t> Guards;         // offsets of enclosing conditionals and loops
  unsigned Order = 0;
  unsigned Statements = 0; // statements seen so far in the function
  unsigned Statement = 0;  // the one being built
};

} // namespace zq

#endif

// The statements of a Fortran procedure: blocks, loops, constructs,
// input/output, allocation, calls and assignments.
#include "frontend/fortran/ProcedureBuilder.h"

#include "frontend/fortran/ConstantExpression.h"
#include "frontend/fortran/FortranIntrinsics.h"
#include "frontend/fortran/ProcedureSyntax.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace zq {

// ---------------------------------------------------------------------------
// Statements.

std::vector<SyntaxNode> ProcedureBuilder::itemsOf(SyntaxNode Owner) {
  // Keeps the named children that isBlockItem accepts, in source order. Order matters to block(),
  // which finds the end of a labelled loop by scanning forward through this list.
  std::vector<SyntaxNode> Out;
  for (SyntaxNode K : namedChildren(Owner))
    if (isBlockItem(typeOf(K)))
      Out.push_back(K);
  return Out;
}

// Walks the half-open range [Begin, End) of Items. A labelled do is not nested in the syntax tree:
// its body is simply the items that follow it, so this method finds the last of them, hands the
// range to labelledLoop() and jumps past it. For "do 10 i", "do 10 j", label 10, "continue" at
// indices 0 to 3, the outer loop gets items 1 to 3, the recursive call gives the inner loop items
// 2 to 3, and the "continue" is visited once, inside the inner loop.
void ProcedureBuilder::block(const std::vector<SyntaxNode> &Items, size_t Begin, size_t End) {
  for (size_t I = Begin; I < End; ++I) {
    SyntaxNode N = Items[I];
    if (is(N, "statement_label"))
      continue; // labels belong to the statement that follows
    if (!is(N, "do_label_statement")) {
      statement(N);
      continue;
    }
    // A labelled do loop runs up to and including the statement with its
    // label; loops that share a terminal statement end together.
    SyntaxNode Ref = childOfType(N, "statement_label_reference");
    std::optional<long long> Label = isNull(Ref) ? std::nullopt : labelOf(Ref, Tree);
    size_t Last = End - 1;
    for (size_t K = I + 1; K < End && Label; ++K) {
      SyntaxNode C = Items[K];
      // The label is a separate item in front of its statement, so the terminal statement is at K
      // + 1 and must still lie inside the range.
      if (is(C, "statement_label") && labelOf(C, Tree) == Label && K + 1 < End) {
        Last = K + 1;
        break;
      }
      // Here the label is a child of the end do node, so the item itself is the last one, with no
      // step to K + 1.
      if (is(C, "end_do_label_statement")) {
        SyntaxNode L = childOfType(C, "statement_label");
        if (!isNull(L) && labelOf(L, Tree) == Label) {
          Last = K;
          break;
        }
      }
    }
    labelledLoop(N, Items, I + 1, Last + 1, Items[Last]);
    I = Last;
  }
}

// Dispatches on the syntax node type. Structured statements come back here through block(), so
// nesting in the source becomes recursion, and Current decides which scope receives the recorded
// uses.
void ProcedureBuilder::statement(SyntaxNode S) {
  std::string_view T = typeOf(S);
  // The number is taken on entry, before any expression of the statement is visited. Statements
  // nested inside take later numbers and the outer one is not restored afterwards.
  Statement = ++Statements;
  if (T == "assignment_statement")
    return assignment(S);
  if (T == "do_loop")
    return doLoop(S);
  // The if_statement node is a wrapper; its children are the block or inline constructs that
  // ifConstruct() expects. where_statement and forall_statement are unwrapped the same way, while
  // the select nodes are passed to clauses() directly.
  if (T == "if_statement") {
    for (SyntaxNode K : namedChildren(S))
      ifConstruct(K);
    return;
  }
  if (T == "where_statement" || T == "select_case_statement" || T == "select_type_statement" ||
      T == "select_rank_statement") {
    for (SyntaxNode K : T == "where_statement" ? namedChildrenOf(S) : std::vector<SyntaxNode>{S})
      clauses(K);
    return;
  }
  if (T == "forall_statement") {
    for (SyntaxNode K : namedChildren(S))
      forall(K);
    return;
  }
  if (T == "block_construct")
    return blockConstruct(S);
  if (T == "associate_statement")
    return associate(S);
  if (T == "coarray_team_statement" || T == "coarray_critical_statement") {
    std::vector<SyntaxNode> Items = itemsOf(S);
    return block(Items, 0, Items.size());
  }
  if (T == "keyword_statement")
    return keywordStatement(S);
  // The stop code is read first; then control leaves every loop open at this point, which is why
  // the full depth of Loops is passed.
  if (T == "stop_statement") {
    for (SyntaxNode K : namedChildren(S))
      expression(K);
    return exitLoops(Loops.size());
  }
  if (T == "arithmetic_if_statement") {
    // The three-way jump may go anywhere, so besides being reported it counts as an exit from all
    // open loops. Just the tested expression is read; the labels are not data.
    Current->HasConditionals = true;
    for (SyntaxNode K : namedChildren(S))
      if (is(K, "parenthesized_expression"))
        expression(K);
    unsupported(UnsupportedFeature::ArithmeticIf, S);
    return exitLoops(Loops.size());
  }
  if (T == "subroutine_call")
    return subroutineCall(S);
  if (T == "call_expression") {
    expression(S);
    return;
  }
  if (T == "pointer_association_statement") {
    std::vector<SyntaxNode> K = namedChildrenOf(S);
    if (K.size() != 2)
      return;
    // The target becomes reachable through the pointer: its address escapes.
    if (isNameNode(K[1]) || is(K[1], "call_expression") || is(K[1], "derived_type_member_expression"))
      lvalue(K[1], UseKind::Update, '?', /*Escapes=*/true);
    else
      expression(K[1]);
    // A component and a plain name take different routes: member() is told that the association
    // itself changes, while lvalue() records a write of the pointer name.
    if (is(K[0], "derived_type_member_expression"))
      member(K[0], UseKind::Write, 0, false, /*Association=*/true);
    else
      lvalue(K[0], UseKind::Write, 0);
    return;
  }
  if (T == "allocate_statement" || T == "deallocate_statement" || T == "nullify_statement")
    return allocation(S);
  if (T == "read_statement" || T == "write_statement" || T == "print_statement" ||
      T == "open_statement" || T == "close_statement" || T == "inquire_statement" ||
      T == "file_position_statement")
    return io(S);
  if (T == "assign_statement") {
    unsupported(UnsupportedFeature::AssignedGoto, S);
    for (SyntaxNode K : namedChildren(S))
      if (isNameNode(K))
        lvalue(K, UseKind::Write, 0);
    return;
  }
  if (T == "entry_statement")
    return unsupported(UnsupportedFeature::EntryStatement, S);
  if (T == "coarray_statement") {
    // Synchronisation between images.
    Current->HasUnknownCalls = true;
    return;
  }
  // Matches node types by their first seven letters, so conditional blocks of the preprocessor are
  // walked as if their contents were active. Nested branches return here as items of their own.
  if (T.substr(0, 7) == "preproc") {
    std::vector<SyntaxNode> Items = itemsOf(S);
    return block(Items, 0, Items.size());
  }
  // format, include, end do with a label, a macro: nothing to model.
}

// Creates the scope node of a loop and hangs it under Current. The parent's Children list shares
// ownership, so the returned reference outlives the local pointer. Current is left alone: the
// caller can still record bounds in the enclosing scope before loopBody() enters the new one.
// Depth is taken from Loops before this loop is pushed, so an outermost loop has depth 1.
ScopeNode &ProcedureBuilder::newLoop(uint32_t Begin, uint32_t End) {
  auto Node = std::make_shared<ScopeNode>();
  Node->IsLoop = true;
  Node->Begin = Map.position(Begin);
  Node->End = Map.lastCharacter(Begin, End);
  Node->FunctionName = FunctionName;
  Node->Lang = LangFortran;
  Node->Depth = static_cast<unsigned>(Loops.size()) + 1;
  Node->Parent = Current->shared_from_this();
  Current->Children.push_back(Node);
  return *Node;
}

// Makes the loop the current scope, walks the body and then unwinds in reverse order. Loops and
// LoopNames must grow and shrink together, because a named exit turns an index in LoopNames into a
// number of loops to leave. An unnamed loop pushes an empty string to keep them aligned.
void ProcedureBuilder::loopBody(ScopeNode &Loop, const std::string &Label,
                                const std::vector<SyntaxNode> &Items, size_t Begin, size_t End) {
  ScopeNode *Parent = Current;
  Current = &Loop;
  Loops.push_back(&Loop);
  LoopNames.push_back(Label);
  Guards.push_back(Loop.Begin.FileOffset);
  block(Items, Begin, End);
  Guards.pop_back();
  LoopNames.pop_back();
  Loops.pop_back();
  Current = Parent;
}

// The header is handled before loopBody() so that bounds are charged to the enclosing scope and
// the induction variable is known before the body is read.
void ProcedureBuilder::doLoop(SyntaxNode LoopNode) {
  ScopeNode &Loop = newLoop(startByte(LoopNode), endByte(LoopNode));
  std::string Label;
  SyntaxNode Start = childOfType(LoopNode, "block_label_start_expression");
  if (!isNull(Start)) {
    // The construct name ("name:"), which sits under an anonymous node.
    std::string_view Text = Tree.textOf(Start);
    // With no colon in the text, find() gives npos and substr() keeps all of it.
    Label = compactText(Text.substr(0, Text.find(':')));
  }
  SyntaxNode Do = childOfType(LoopNode, "do_statement");
  if (!isNull(Do))
    loopHeader(Do, Loop);
  std::vector<SyntaxNode> Items = itemsOf(LoopNode);
  loopBody(Loop, Label, Items, 0, Items.size());
}

void ProcedureBuilder::labelledLoop(SyntaxNode Do, const std::vector<SyntaxNode> &Items,
                                    size_t Begin, size_t End, SyntaxNode Last) {
  // The source range has to be built from two nodes, from the start of the do to the end of the
  // terminal statement, since no single node covers the loop.
  ScopeNode &Loop = newLoop(startByte(Do), endByte(Last));
  // A counted loop, or a while loop ("do 10 while (i < n)").
  loopHeader(Do, Loop);
  loopBody(Loop, "", Items, Begin, End);
}

// Tries the counted, while and concurrent forms in turn. Only the counted and concurrent forms can
// set an induction variable and a trip count; a while or bare do keeps the node's defaults.
void ProcedureBuilder::loopHeader(SyntaxNode Do, ScopeNode &Loop) {
  SyntaxNode Control = childOfType(Do, "loop_control_expression");
  if (!isNull(Control))
    return countedHeader(Control, Loop);
  SyntaxNode While = childOfType(Do, "while_statement");
  if (!isNull(While)) {
    readEveryIteration(While, Loop);
    return;
  }
  SyntaxNode Concurrent = childOfType(Do, "concurrent_statement");
  if (!isNull(Concurrent)) {
    SyntaxNode Header = childOfType(Concurrent, "concurrent_header");
    if (!isNull(Header))
      concurrentHeader(Header, Loop);
    // local(x, y) and local_init(z): a copy of each name per iteration.
    for (SyntaxNode L : namedChildren(Concurrent)) {
      if (!is(L, "concurrent_locality"))
        continue;
      // The full child list is needed because the keyword that tells local from other localities
      // is the first token of the clause. Other kinds are skipped, as their names are not copied
      // per iteration.
      std::vector<SyntaxChild> K = childrenOf(L);
      std::string Kind = K.empty() ? "" : lowerName(Tree.textOf(K.front().Node));
      if (Kind != "local" && Kind != "local_init")
        continue;
      for (SyntaxNode N : namedChildren(L))
        if (isNameNode(N))
          if (const FortranSymbol *S = symbolOf(N); S && S->Var)
            Loop.Declared.push_back(S->Var);
    }
  }
  // "do" alone loops until an exit.
}

// Evaluates the children of N as part of the loop instead of the scope around it. Used for while
// conditions and concurrent masks, which are tested again for each iteration; charging them to the
// parent would make them look as if they ran once.
void ProcedureBuilder::readEveryIteration(SyntaxNode N, ScopeNode &Loop) {
  ScopeNode *Parent = Current;
  Current = &Loop;
  Guards.push_back(Loop.Begin.FileOffset);
  for (SyntaxNode K : namedChildren(N))
    expression(K);
  Guards.pop_back();
  Current = Parent;
}

void ProcedureBuilder::countedHeader(SyntaxNode Control, ScopeNode &Loop) {
  // var = start, end [, step]: the bounds are evaluated once, before the loop.
  std::vector<SyntaxNode> K = namedChildrenOf(Control);
  if (K.size() < 3)
    return;
  SyntaxNode Var = K[0], Lo = K[1], Hi = K[2];
  SyntaxNode Step = K.size() > 3 ? K[3] : SyntaxNode{};
  // Current is still the enclosing scope at this point, so the reads of the bounds and the step
  // are recorded outside the loop.
  for (size_t I = 1; I < K.size(); ++I)
    expression(K[I]);
  const FortranSymbol *S = isNameNode(Var) ? symbolOf(Var) : nullptr;
  // Lets the constant evaluator resolve named constants through the current symbol table. Any
  // other name yields no value, which makes the whole expression non-constant.
  ConstantLookup Lookup = [this](const std::string &N) -> std::optional<long long> {
    const FortranSymbol *Sym = Table->find(N);
    return Sym && Sym->IsConstant ? Sym->Value : std::nullopt;
  };
  // An omitted step is 1. A step that is present but not constant stays empty, and the loop is
  // then not marked countable.
  std::optional<long long> StepValue =
      isNull(Step) ? std::optional<long long>(1) : integerConstant(Step, Tree, Lookup);
  // The loop control runs on every iteration: increment and test.
  Loop.Ops.OtherOps += 2;
  // The increment of the loop variable belongs to the loop, so Current and Guards are switched
  // just for this one use.
  ScopeNode *Parent = Current;
  Current = &Loop;
  Guards.push_back(Loop.Begin.FileOffset);
  if (S && S->Var)
    addUse(S->Var, UseKind::Update, '+', Var);
  Guards.pop_back();
  Current = Parent;
  // The early return leaves the loop uncountable but keeps the update and operation counts
  // recorded above. Without a known non-zero step neither the direction nor the trip count could
  // be worked out.
  if (!S || !S->Var || S->IsArray || !S->IsInteger || !StepValue || *StepValue == 0)
    return;
  Loop.Countable = true;
  Loop.Induction = S->Var;
  Loop.Step = *StepValue;
  std::optional<long long> L = integerConstant(Lo, Tree, Lookup), H = integerConstant(Hi, Tree, Lookup);
  std::string LoText = L ? std::to_string(*L) : compactText(Tree.textOf(Lo));
  std::string HiText = H ? std::to_string(*H) : compactText(Tree.textOf(Hi));
  // The stored range is half-open and ascending whatever the direction. "do i = 1, 10" gives 1 and
  // 11; "do i = 10, 1, -3" also gives 1 and 11, with the bounds swapped. A bound that is not
  // constant keeps its text, so an end of n becomes "n+1".
  if (Loop.Step > 0) {
    Loop.LowerText = LoText;
    Loop.UpperText = H ? std::to_string(*H + 1) : HiText + "+1";
  } else {
    Loop.LowerText = HiText;
    Loop.UpperText = L ? std::to_string(*L + 1) : LoText + "+1";
  }
  if (L && H) {
    // Fortran's iteration count, with division truncating towards zero. For 1, 10, 2 it is (10 - 1
    // + 2) / 2 = 5; for 10, 1, -3 it is (1 - 10 - 3) / -3 = 4. For 5, 1 it is (1 - 5 + 1) / 1 =
    // -3, which is clamped to 0 because such a loop does not run.
    long long Trips = (*H - *L + Loop.Step) / Loop.Step;
    Loop.TripCount = Trips > 0 ? Trips : 0;
  }
}

void ProcedureBuilder::concurrentHeader(SyntaxNode Header, ScopeNode &Loop) {
  // Every index is private to the loop; the first one is the induction
  // variable the access patterns are measured against, and the trip count
  // is the product over all indices.
  ConstantLookup Lookup = [this](const std::string &N) -> std::optional<long long> {
    const FortranSymbol *Sym = Table->find(N);
    return Sym && Sym->IsConstant ? Sym->Value : std::nullopt;
  };
  // Starts at the neutral element of the product. Once an index has an unknown range the value is
  // reset, and the test on Trips below keeps it empty for the rest of the header.
  std::optional<long long> Trips = 1;
  bool First = true;
  for (SyntaxNode C : namedChildren(Header)) {
    // The mask is evaluated per iteration and may skip the body, hence the read inside the loop
    // and the conditional flag. The trip count still counts masked iterations.
    if (is(C, "concurrent_mask")) {
      readEveryIteration(C, Loop);
      Loop.HasConditionals = true;
      continue;
    }
    if (!is(C, "concurrent_control"))
      continue;
    std::vector<SyntaxNode> K = namedChildrenOf(C);
    if (K.empty() || !isNameNode(K[0]))
      continue;
    SyntaxNode Lo = fieldOf(C, "initial"), Hi = fieldOf(C, "final"), Step = fieldOf(C, "step");
    for (SyntaxNode B : {Lo, Hi, Step})
      if (!isNull(B))
        expression(B);
    const FortranSymbol *S = symbolOf(K[0]);
    std::optional<long long> StepValue =
        isNull(Step) ? std::optional<long long>(1) : integerConstant(Step, Tree, Lookup);
    std::optional<long long> L = integerConstant(Lo, Tree, Lookup),
                             H = integerConstant(Hi, Tree, Lookup);
    if (L && H && StepValue && *StepValue != 0 && Trips) {
      // Same formula as in countedHeader(). For (i = 1:4, j = 1:5) the factors are 4 and 5, so the
      // loop ends with a trip count of 20 while its range text describes i alone: 1 to 5,
      // half-open.
      long long T = (*H - *L + *StepValue) / *StepValue;
      Trips = *Trips * (T > 0 ? T : 0);
    } else {
      Trips.reset();
    }
    Loop.Ops.OtherOps += 2;
    if (!S || !S->Var)
      continue;
    ScopeNode *Parent = Current;
    Current = &Loop;
    Guards.push_back(Loop.Begin.FileOffset);
    addUse(S->Var, UseKind::Update, '+', K[0]);
    Guards.pop_back();
    Current = Parent;
    // Further indices are declared as the loop's own variables and go no further, so they cannot
    // replace the induction variable.
    if (!First) {
      Loop.Declared.push_back(S->Var);
      continue;
    }
    // Cleared before the checks below: if the first index turns out not to be countable, a later
    // one does not take its place and the loop stays uncountable.
    First = false;
    if (S->IsArray || !S->IsInteger || !StepValue || *StepValue == 0)
      continue;
    Loop.Countable = true;
    Loop.Induction = S->Var;
    Loop.Step = *StepValue;
    std::string LoText = L ? std::to_string(*L) : compactText(Tree.textOf(Lo));
    std::string HiText = H ? std::to_string(*H) : compactText(Tree.textOf(Hi));
    Loop.LowerText = Loop.Step > 0 ? LoText : HiText;
    Loop.UpperText = Loop.Step > 0 ? (H ? std::to_string(*H + 1) : HiText + "+1")
                                   : (L ? std::to_string(*L + 1) : LoText + "+1");
  }
  // A known product is of use only together with an induction variable, so an uncountable loop
  // gets no trip count even if its ranges are constant.
  if (Loop.Countable && Trips)
    Loop.TripCount = *Trips;
}

void ProcedureBuilder::ifConstruct(SyntaxNode If) {
  // The first condition always runs; everything after it only sometimes.
  Current->HasConditionals = true;
  bool Inline = is(If, "inline_if_statement");
  bool ConditionSeen = false;
  // The guard marks what runs only sometimes and is on the stack by default. The then part and the
  // else parts share one offset, that of the construct.
  Guards.push_back(offsetOf(If));
  std::vector<SyntaxNode> Items;
  // Statements are gathered and walked in one go, because block() has to see neighbouring items
  // together to pair labels and labelled loops with their statements. Flushing at clause borders
  // keeps the source order.
  auto Flush = [&] {
    block(Items, 0, Items.size());
    Items.clear();
  };
  for (SyntaxNode K : namedChildren(If)) {
    if (!ConditionSeen && is(K, "parenthesized_expression")) {
      // The guard is lifted for the first condition alone. Conditions of else-if clauses are
      // visited with it in place, since they are reached only when the earlier ones were false.
      Guards.pop_back();
      expression(K);
      Guards.push_back(offsetOf(If));
      ConditionSeen = true;
      continue;
    }
    if (is(K, "elseif_clause") || is(K, "else_clause")) {
      // Empties the preceding branch first, so its uses are recorded before those of this clause's
      // condition.
      Flush();
      for (SyntaxNode C : namedChildren(K)) {
        if (is(C, "parenthesized_expression"))
          expression(C);
        else if (isBlockItem(typeOf(C)))
          Items.push_back(C);
      }
      Flush();
      continue;
    }
    // The single statement of an inline if may have a type that isBlockItem does not accept, so
    // anything after the condition is taken as the action.
    if (isBlockItem(typeOf(K)) || (Inline && ConditionSeen && !is(K, "end_if_statement")))
      Items.push_back(K);
  }
  Flush();
  Guards.pop_back();
}

// Unlike ifConstruct(), the guard is pushed only around the statements. The selector, the case
// values and the elsewhere masks are all read without it.
void ProcedureBuilder::clauses(SyntaxNode Construct) {
  // where, select case, select type, select rank: a selector or mask that
  // always runs, then clauses that run only sometimes.
  Current->HasConditionals = true;
  bool Inline = is(Construct, "inline_where_statement");
  bool HeadSeen = false;
  std::vector<SyntaxNode> Items;
  auto Flush = [&] {
    Guards.push_back(offsetOf(Construct));
    block(Items, 0, Items.size());
    Guards.pop_back();
    Items.clear();
  };
  for (SyntaxNode K : namedChildren(Construct)) {
    std::string_view T = typeOf(K);
    // A selector node is a wrapper whose children are read one by one, while a parenthesized mask
    // is an expression itself. HeadSeen ensures that only the first such node is taken as the
    // head.
    if (!HeadSeen && (T == "parenthesized_expression" || T == "selector")) {
      for (SyntaxNode E : T == "selector" ? namedChildrenOf(K) : std::vector<SyntaxNode>{K})
        expression(E);
      HeadSeen = true;
      continue;
    }
    if (T == "case_statement" || T == "type_statement" || T == "rank_statement" ||
        T == "elsewhere_clause") {
      Flush();
      for (SyntaxNode C : namedChildren(K)) {
        std::string_view CT = typeOf(C);
        if (CT == "case_value_range_list" || CT == "parenthesized_expression")
          expression(C);
        else if (isBlockItem(CT))
          Items.push_back(C);
      }
      Flush();
      continue;
    }
    // Direct children that are statements form the first branch of a where block, or the one
    // assignment of an inline where. They wait here until the next clause or the final flush.
    if (isBlockItem(T) || (Inline && HeadSeen))
      Items.push_back(K);
  }
  Flush();
}

// No loop node is created: the body is walked once in the current scope, under a guard. Bounds,
// index writes and the mask are recorded before it, outside that guard, because the statements are
// held back until all children have been seen.
void ProcedureBuilder::forall(SyntaxNode Forall) {
  // forall assigns arrays over index ranges; its indices are written, its
  // bounds read, and its statements run for the selected indices only.
  Current->HasConditionals = true;
  std::vector<SyntaxNode> Items;
  bool Inline = is(Forall, "inline_forall_statement");
  for (SyntaxNode K : namedChildren(Forall)) {
    std::string_view T = typeOf(K);
    if (T == "triplet_spec") {
      std::vector<SyntaxNode> P = namedChildrenOf(K);
      // The first child of a triplet is the index name; the rest are its bounds and optional
      // stride, read before the index is written.
      for (size_t I = 1; I < P.size(); ++I)
        expression(P[I]);
      if (!P.empty() && isNameNode(P[0]))
        lvalue(P[0], UseKind::Write, 0);
    } else if (T == "logical_expression" || T == "relational_expression") {
      expression(K);
    } else if (isBlockItem(T) || (Inline && T != "end_forall_statement")) {
      Items.push_back(K);
    }
  }
  Guards.push_back(offsetOf(Forall));
  block(Items, 0, Items.size());
  Guards.pop_back();
}

void ProcedureBuilder::blockConstruct(SyntaxNode Block) {
  // Local declarations: the block's own names hide the enclosing ones.
  auto Saved = Table;
  // The new table is chained to the saved one, so names not redeclared in the block still resolve.
  // The method has no return between here and the restore at the end; adding one would leave the
  // inner table in force for the code that follows.
  Table = std::make_shared<SymbolTable>(Saved);
  DeclarationReader Reader(Tree, Map, *Table, File, /*ModuleScope=*/false);
  std::vector<SyntaxNode> Items;
  // Declarations are consumed by the reader and everything else that is a statement is kept for
  // later, so that the symbols are complete before the first statement is walked.
  for (SyntaxNode K : namedChildren(Block)) {
    if (Reader.read(K))
      continue;
    if (isBlockItem(typeOf(K)))
      Items.push_back(K);
  }
  // finish() comes after the last read(). The variables it returns are declared in the scope
  // around the block, which marks them as local to that loop or procedure body.
  for (const VarRef &V : Reader.finish())
    Current->Declared.push_back(V);
  for (const UnmodelledConstruct &U : Reader.Unmodelled)
    unsupported(U.Feature, U.Where);
  block(Items, 0, Items.size());
  Table = Saved;
}

void ProcedureBuilder::associate(SyntaxNode Assoc) {
  // An associate name stands for its selector: a variable (or element)
  // selector makes the name another way to reach that variable.
  auto Saved = Table;
  Table = std::make_shared<SymbolTable>(Saved);
  for (SyntaxNode A : namedChildren(Assoc)) {
    if (!is(A, "association"))
      continue;
    SyntaxNode Name = fieldOf(A, "name"), Sel = fieldOf(A, "selector");
    if (isNull(Name) || isNull(Sel))
      continue;
    // The selector is evaluated on entry, whether the name becomes an alias or a new variable.
    expression(Sel);
    SyntaxNode Root = Sel;
    // Strips subscripts and components down to the base name: for p%a(i) the root is p. A selector
    // that is any other expression is left as it is and fails the name test below.
    while (is(Root, "call_expression") || is(Root, "derived_type_member_expression"))
      Root = namedChildrenOf(Root).front();
    const FortranSymbol *S = isNameNode(Root) ? Saved->find(name(Root)) : nullptr;
    if (S && S->Var) {
      // The copied symbol shares the same Var, so each use of the associate name counts as a use
      // of the original variable and dependences between the two are seen.
      FortranSymbol Alias = *S;
      // The name is an array only if the selector is the bare array. With "x => a(i)" Root is a
      // but Sel is the whole reference, so x is not marked as one.
      Alias.IsArray = S->IsArray && Root == Sel;
      Table->add(name(Name), Alias);
      continue;
    }
    // For a selector such as "a + b" there is nothing to alias, so the name becomes a new scalar
    // of the current scope, written once on entry.
    auto Type = std::make_shared<TypeInfo>();
    Type->Kind = KindScalar;
    auto V = std::make_shared<VarInfo>();
    V->Name = name(Name);
    V->Type = Type;
    V->Lang = LangFortran;
    V->Declaration = at(Name);
    FortranSymbol Local;
    Local.Var = V;
    Table->add(V->Name, Local);
    Current->Declared.push_back(V);
    addUse(V, UseKind::Write, 0, Name);
  }
  std::vector<SyntaxNode> Items = itemsOf(Assoc);
  block(Items, 0, Items.size());
  Table = Saved;
}

void ProcedureBuilder::keywordStatement(SyntaxNode S) {
  // Unnamed tokens are included because the keyword is one of them and comes first; its text
  // decides the kind of statement.
  std::vector<SyntaxChild> K = childrenOf(S);
  if (K.empty())
    return;
  std::string Word = lowerName(Tree.textOf(K.front().Node));
  if (Word == "continue" || Word == "cycle")
    return;
  if (Word == "exit") {
    // exit leaves the innermost loop, or every loop up to the named one.
    std::string Target;
    for (SyntaxNode N : namedChildren(S))
      Target = name(N);
    // One loop is the default, and it also applies when the given name matches no open loop.
    size_t Count = 1;
    if (!Target.empty())
      for (size_t I = LoopNames.size(); I-- > 0;)
        if (LoopNames[I] == Target) {
          // Searching from the inside out finds the nearest match. With names "a", "", "b" on the
          // stack, "exit a" matches index 0 and leaves 3 - 0 = 3 loops; "exit b" matches index 2
          // and leaves 1.
          Count = LoopNames.size() - I;
          break;
        }
    return exitLoops(Count);
  }
  if (Word == "return") {
    for (SyntaxNode N : namedChildren(S))
      expression(N);
    return exitLoops(Loops.size());
  }
  // go to: plain, computed "go to (10, 20) k" or assigned "go to k (10, 20)".
  bool Computed = false, Assigned = false, SeenLabel = false;
  // The form is told by what precedes the first label: in "go to (10, 20) k" a parenthesis does.
  // Selector variables are read as they are met, and labels are only noted.
  for (const SyntaxChild &C : K) {
    if (typeOf(C.Node) == "(" && !SeenLabel)
      Computed = true;
    if (is(C.Node, "statement_label_reference"))
      SeenLabel = true;
    else if (isNamed(C.Node)) {
      expression(C.Node);
      Assigned = Assigned || !SeenLabel;
    }
  }
  unsupported(Computed   ? UnsupportedFeature::ComputedGoto
              : Assigned ? UnsupportedFeature::AssignedGoto
                         : UnsupportedFeature::GotoStatement,
              S);
  // The target is not traced, so the jump counts as leaving all open loops, the cautious choice
  // for a label that may lie outside them.
  exitLoops(Loops.size());
}

// Recurses through nested implied-do loops. For "read *, (a(i), i = 1, n)" the reads of the bounds
// and the write of i are recorded first, then the write of a(i), so the subscript's use follows
// the write that gives i its value.
void ProcedureBuilder::inputItem(SyntaxNode Item) {
  if (!is(Item, "implied_do_loop_expression")) {
    lvalue(Item, UseKind::Write, 0);
    return;
  }
  // The items of an implied-do loop are written too.
  SyntaxNode Control = impliedDoControl(Item);
  for (SyntaxNode K : namedChildren(Item))
    if (K != Control && !is(K, "intrinsic_type"))
      inputItem(K);
}

// Records the uses of the loop control and returns its node so the caller can skip it among the
// items. A null node means there was no control, and then nothing was recorded.
SyntaxNode ProcedureBuilder::impliedDoControl(SyntaxNode ImpliedDo) {
  SyntaxNode Control = childOfType(ImpliedDo, "loop_control_expression");
  if (isNull(Control))
    return Control;
  std::vector<SyntaxNode> K = namedChildrenOf(Control);
  for (size_t I = 1; I < K.size(); ++I)
    expression(K[I]);
  if (!K.empty() && isNameNode(K[0]))
    lvalue(K[0], UseKind::Write, 0);
  return Control;
}

void ProcedureBuilder::io(SyntaxNode S) {
  // Input and output run in order: nothing around them can run in parallel.
  Current->HasUnknownCalls = true;
  bool Inquire = is(S, "inquire_statement");
  // A write to a character variable (an internal file) changes it.
  bool Write = is(S, "write_statement");
  // True for a character variable, or a part of one such as buf(1:8), used as the unit of a write.
  // In a read statement the same unit is merely a source, so it is treated as an ordinary
  // expression.
  auto InternalFile = [&](SyntaxNode E) {
    SyntaxNode Base = is(E, "call_expression") ? namedChildAt(E, 0) : E;
    const FortranSymbol *Sym = isNameNode(Base) ? symbolOf(Base) : nullptr;
    return Write && Sym && Sym->IsCharacter;
  };
  for (SyntaxNode K : namedChildren(S)) {
    std::string_view T = typeOf(K);
    if (T == "input_item_list") {
      for (SyntaxNode Item : namedChildren(K))
        inputItem(Item);
    } else if (Inquire && T == "output_item_list") {
      // inquire(iolength=n) x, y: only the types and sizes of the items count.
      continue;
    } else if (T == "keyword_argument") {
      SyntaxNode Key = fieldOf(K, "name"), Value = fieldOf(K, "value");
      std::string Spec = isNull(Key) ? "" : name(Key);
      // These specifiers are set by the statement, so they are writes. In inquire almost all are
      // results, which is why the test there names the two inputs, unit and file, instead.
      bool Output = Spec == "iostat" || Spec == "iomsg" || Spec == "size" || Spec == "newunit" ||
                    (Inquire && Spec != "unit" && Spec != "file");
      if (isNull(Value))
        continue;
      if (Output || (Spec == "unit" && InternalFile(Value)))
        lvalue(Value, UseKind::Write, 0);
      else
        expression(Value);
    } else if (T == "unit_identifier" || T == "format_identifier") {
      // Labels and literal unit numbers involve no variable and are skipped.
      for (SyntaxNode E : namedChildren(K))
        if (T == "unit_identifier" && InternalFile(E))
          lvalue(E, UseKind::Write, 0);
        else if (!is(E, "statement_label_reference") && !is(E, "number_literal"))
          expression(E);
    } else {
      // What remains, such as the items of a write or print, is read.
      expression(K);
    }
  }
}

// Shared by allocate, deallocate and nullify. Each object counts as written, since its storage or
// association changes, and only allocate has shapes to read.
void ProcedureBuilder::allocation(SyntaxNode S) {
  bool Allocate = is(S, "allocate_statement");
  for (SyntaxNode K : namedChildren(S)) {
    std::string_view T = typeOf(K);
    if (T == "keyword_argument") {
      SyntaxNode Key = fieldOf(K, "name"), Value = fieldOf(K, "value");
      std::string Spec = isNull(Key) ? "" : name(Key);
      if (isNull(Value))
        continue;
      // stat and errmsg receive the outcome; other keyword values, such as source, are inputs.
      if (Spec == "stat" || Spec == "errmsg")
        lvalue(Value, UseKind::Write, 0);
      else
        expression(Value);
      continue;
    }
    if (T == "intrinsic_type" || T == "derived_type")
      continue;
    SyntaxNode Object = K;
    if (Allocate && T == "coarray_allocation")
      Object = namedChildrenOf(K).front();
    // For "allocate(a(n, m))" n and m are sizes and not subscripts: they are read, and the object
    // is reduced to a. Passing the whole node on would look like a write to one element.
    if (Allocate && is(Object, "sized_allocation")) {
      std::vector<SyntaxNode> P = namedChildrenOf(Object);
      if (P.size() == 2)
        for (SyntaxNode B : namedChildren(P[1]))
          expression(B);
      Object = P.front();
    }
    // The whole variable gets new storage (or loses it).
    if (isNameNode(Object)) {
      if (const FortranSymbol *Sym = symbolOf(Object); Sym && Sym->Var)
        addUse(Sym->Var, UseKind::Write, 0, Object);
    } else {
      member(Object, UseKind::Write, 0, false, /*Association=*/true);
    }
  }
}

// A call by plain name goes to call(), which gets the name and the arguments. A call through an
// object has no name to look up here, so it is marked as unknown and its arguments are passed with
// no stated intent.
void ProcedureBuilder::subroutineCall(SyntaxNode S) {
  SyntaxNode Callee = fieldOf(S, "subroutine");
  SyntaxNode Args = childOfType(S, "argument_list");
  // An alternate return ("call s(x, *10)") lets the callee's "return 1" go
  // to the label: a jump, as with a goto.
  if (!isNull(Args) && !isNull(childOfType(Args, "alternate_return_specifier"))) {
    unsupported(UnsupportedFeature::GotoStatement, S);
    // There is no return here: the call's arguments still have to be recorded after the possible
    // jump.
    exitLoops(Loops.size());
  }
  if (isNameNode(Callee)) {
    call(name(Callee), Args, Callee);
    return;
  }
  // A type-bound procedure (obj%proc): it may change the object.
  Current->HasUnknownCalls = true;
  // The object is updated by an operation that is not known, and its address escapes into the
  // procedure.
  if (!isNull(Callee))
    lvalue(Callee, UseKind::Update, '?', true);
  if (!isNull(Args))
    for (SyntaxNode A : namedChildren(Args))
      argument(A, Intent::None, false);
}

void ProcedureBuilder::assignment(SyntaxNode S) {
  SyntaxNode L = fieldOf(S, "left"), R = fieldOf(S, "right");
  if (isNull(L) || isNull(R))
    return;
  // The three matchers return false before they record any use, so falling through to the plain
  // path does not count an operand twice. Keep that property when adding a pattern.
  if (updateInPlace(L, R) || extremumInPlace(L, R) || logicalInPlace(L, R))
    return;
  // The right side goes first, so in "x = f(x)" the read of x is recorded before its write.
  expression(R);
  lvalue(L, UseKind::Write, 0);
  // An integer scalar set to an affine value: the dependence test reads it.
  if (const FortranSymbol *S = isNameNode(L) ? symbolOf(L) : nullptr;
      S && S->Var && S->IsInteger && !S->IsArray && !Current->mutableUses().empty() &&
      Current->mutableUses().back().Var == S->Var &&
      Current->mutableUses().back().Kind == UseKind::Write) {
    // The condition above makes sure that the newest use is the write just recorded, since Value
    // is attached to that entry. For "k = 2*i + 1" later subscripts with k can then be related to
    // i. Invalid and indirect forms are dropped.
    AffineForm F = affine(R);
    if (F.Valid && !F.Indirect)
      Current->mutableUses().back().Value = std::move(F);
  }
}

bool ProcedureBuilder::logicalInPlace(SyntaxNode L, SyntaxNode R) {
  // x = x .and. e, x = e .or. x: logical reductions.
  if (!is(R, "logical_expression"))
    return false;
  std::string Op = operatorOf(R, Tree);
  if (Op != ".and." && Op != ".or.")
    return false;
  std::string Target = compactText(Tree.textOf(L));
  SyntaxNode Left = fieldOf(R, "left"), Right = fieldOf(R, "right");
  // Operands are matched by their compacted text, not by symbol, so elements such as a(i) work as
  // well as plain names. The left side is tried first: in "x = x .and. x" the right x is the other
  // operand and is still recorded as a read.
  SyntaxNode Other = compactText(Tree.textOf(Left)) == Target    ? Right
                     : compactText(Tree.textOf(Right)) == Target ? Left
                                                                 : SyntaxNode{};
  if (isNull(Other))
    return false;
  expression(Other);
  Current->Ops.OtherOps++;
  lvalue(L, UseKind::Update, Op == ".and." ? '&' : '|');
  return true;
}

bool ProcedureBuilder::extremumInPlace(SyntaxNode L, SyntaxNode R) {
  // x = max(x, e, ...) and x = min(...): an update with the intrinsic.
  if (!is(R, "call_expression") || !isNameNode(calleeOf(R)))
    return false;
  std::string N = name(calleeOf(R));
  // A variable or a procedure of the file with the same name hides the intrinsic, and the call
  // then says nothing about an extremum.
  if ((N != "max" && N != "min") || Table->find(N) || File.Procedures.count(N))
    return false;
  std::vector<SyntaxNode> Args = namedChildrenOf(argumentListOf(R));
  std::string Target = compactText(Tree.textOf(L));
  auto Self = std::find_if(Args.begin(), Args.end(),
                           [&](SyntaxNode A) { return compactText(Tree.textOf(A)) == Target; });
  if (Args.size() < 2 || Self == Args.end())
    return false;
  bool Floating = isFloating(L);
  // Only the first matching argument is left out, compared as a node. For "x = max(x, a, b)" a and
  // b are read, one operation is counted and x gets a single 'M' update.
  for (SyntaxNode A : Args)
    if (A != *Self)
      Floating = expression(A).Floating || Floating;
  Current->HasMathCalls = true;
  countOperation(Floating);
  lvalue(L, UseKind::Update, N == "max" ? 'M' : 'm');
  return true;
}

bool ProcedureBuilder::updateInPlace(SyntaxNode L, SyntaxNode R) {
  // x = x op e, x = e op x (op commutative) and chains such as
  // x = x + a + b update x in place.
  if (!is(R, "math_expression"))
    return false;
  std::string Target = compactText(Tree.textOf(L));
  std::string Op = operatorOf(R, Tree);
  if (Op != "+" && Op != "-" && Op != "*")
    return false;
  // Subtraction belongs to the '+' family, because x - e adds the negated e and such updates can
  // be summed in any order.
  char Family = Op == "*" ? '*' : '+';
  std::vector<SyntaxNode> Others, Ops;
  // Down the left operands while the operators stay in the family.
  SyntaxNode Spine = R;
  std::vector<SyntaxNode> Path;
  // Operators group to the left, so "x = x + a - b" is (x + a) - b: Path holds the minus, then the
  // plus, and Spine ends at x. In "x = x*2 + a" the walk stops at the product, whose text is not
  // x, so this is rightly no sum.
  while (is(Spine, "math_expression")) {
    std::string O = operatorOf(Spine, Tree);
    bool InFamily = Family == '*' ? O == "*" : (O == "+" || O == "-");
    if (!InFamily)
      break;
    Path.push_back(Spine);
    Spine = fieldOf(Spine, "left");
  }
  bool Found = !isNull(Spine) && compactText(Tree.textOf(Spine)) == Target && !Path.empty();
  if (Found) {
    // Path runs from the outermost operator inwards; reversing it visits the operands in source
    // order, a and then b.
    for (auto It = Path.rbegin(); It != Path.rend(); ++It)
      Others.push_back(fieldOf(*It, "right"));
    Ops = Path;
  } else if ((Op == "+" || Op == "*") &&
             compactText(Tree.textOf(fieldOf(R, "right"))) == Target) {
    // The target is the last operand, as in "x = a + b + x". The left part is one operand, and its
    // inner operators are counted when expression() visits it. Minus is excluded, since "x = e -
    // x" flips the sign of x each time and is no accumulation.
    Others.push_back(fieldOf(R, "left"));
    Ops.push_back(R);
    Found = true;
  }
  if (!Found)
    return false;
  // One floating operand, or a floating target, makes every operation of the chain count as
  // floating. The operands are therefore visited before anything is counted.
  bool Floating = isFloating(L);
  for (SyntaxNode O : Others)
    Floating = expression(O).Floating || Floating;
  for (size_t I = 0; I < Ops.size(); ++I)
    countOperation(Floating);
  lvalue(L, UseKind::Update, Family);
  return true;
}

} // namespace zq

#include "format/rule-runner/RuleContext.h"

#include "format/edits/EditedText.h"
#include "format/run/FormatMessageStreams.h"
#include "format/tree/NodeSearch.h"
#include "format/parse/ParseDriver.h"
#include "cli/OptionTable.h"

#include <atomic>
#include <deque>

using namespace llvm;

namespace talvo::format {
namespace {

StringRef detectNewline(StringRef Text) {
  size_t CR = Text.find('\r');
  if (CR == StringRef::npos)
    return "\n";
  if (CR + 1 < Text.size() && Text[CR + 1] == '\n')
    return "\r\n";
  if (CR == 0)
    return "\r";
  if (Text[CR - 1] == '\n')
    return "\n\r";
  return "\r";
}

/// True when the file is to be formatted; reports its syntax errors when it
/// is not.
bool passesSyntaxErrorGate(Editor &TheEditor,
                           std::optional<OnErrorMode> OnError) {
  const auto &Errors = TheEditor.getAnalysis().syntaxErrors;
  if (Errors.empty())
    return true;
  LockedMessageStream Locked(TheEditor.getStreams());
  static std::atomic<bool> NoticePrinted{false};
  if (!OnError && !NoticePrinted.exchange(true))
    Locked.notice() << "Some files have syntax errors. You can use the `"
                    << getOptionSpelling(OptionID::OnError)
                    << "` option to apply formatting regardless of syntax "
                       "errors. However, note that this may break the code, "
                       "resulting in compilation errors\n";
  if (OnError == OnErrorMode::Force)
    return true;
  // A refused file fails the run, "skip" given or not: it is named
  // whatever the verbosity, so the user knows which one.
  printSyntaxErrors(Errors.front(), Locked.warning(), TheEditor);
  return false;
}

/// The lines that hold a syntax error, each from its start to the start of
/// the next line, merged and sorted: formatted regardless of errors, a file
/// keeps them as they are. The parser's recovery there (a name read as a
/// keyword and what follows, a statement in the label field) is no ground
/// for any edit. An error node may wrap whole statements that it read
/// well: only the lines of the tokens it could not place count, with those
/// of missing tokens and of the errors found on one line.
SmallVector<ByteRange, 4> getErrorLines(const Editor &TheEditor) {
  SmallVector<ByteRange, 4> Lines;
  const auto &Errors = TheEditor.getAnalysis().syntaxErrors;
  if (Errors.empty())
    return Lines;
  uint64_t Size = TheEditor.getText().size();
  auto AddLines = [&](uint64_t Begin, uint64_t End) {
    auto [FirstLine, LastLine] = TheEditor.getLineSpan(Begin, End);
    Lines.push_back({TheEditor.getLineStart(FirstLine),
                     TheEditor.getLineStart(LastLine + 1)});
  };
  for (const SyntaxError &Error : Errors)
    if (TheEditor.getPosition(std::min(Error.begin, Size)).line ==
        TheEditor.getPosition(std::min(Error.end, Size)).line)
      AddLines(Error.begin, Error.end);
  // Only the nodes that hold an error are walked.
  SmallVector<TSNode, 32> Pending{ts_tree_root_node(TheEditor.getTree())};
  while (!Pending.empty()) {
    TSNode Node = Pending.pop_back_val();
    if (ts_node_is_missing(Node) ||
        (ts_node_is_error(Node) && ts_node_child_count(Node) == 0)) {
      AddLines(ts_node_start_byte(Node), ts_node_end_byte(Node));
      continue;
    }
    bool IsError = ts_node_is_error(Node);
    forEachChild(Node, [&](TSNode Child) {
      bool Leaf = ts_node_child_count(Child) == 0;
      StringRef Type = getNodeType(Child);
      if (IsError && Leaf && !ts_node_is_missing(Child) &&
          Type != "whitespace" && Type != "end_of_statement" && Type != "&" &&
          Type != "comment")
        AddLines(ts_node_start_byte(Child), ts_node_end_byte(Child));
      else if (ts_node_has_error(Child))
        Pending.push_back(Child);
      return true;
    });
  }
  llvm::sort(Lines, [](const ByteRange &A, const ByteRange &B) {
    return A.begin < B.begin;
  });
  SmallVector<ByteRange, 4> Merged;
  for (const ByteRange &Line : Lines) {
    if (!Merged.empty() && Line.begin <= Merged.back().end)
      Merged.back().end = std::max(Merged.back().end, Line.end);
    else
      Merged.push_back(Line);
  }
  return Merged;
}

/// [Begin, End) reaches into one of the sorted, disjoint \p Lines (an empty
/// range when it stands inside one).
bool touchesErrorLines(ArrayRef<ByteRange> Lines, uint64_t Begin,
                       uint64_t End) {
  // The first range that ends after Begin.
  const ByteRange *It = llvm::partition_point(
      Lines, [&](const ByteRange &R) { return R.end <= Begin; });
  if (It == Lines.end())
    return false;
  return Begin == End ? It->begin <= Begin : It->begin < End;
}

/// The rules subscribed to one node type, and to the pseudo types. Node
/// types are compared by name; the rules of each grammar symbol are looked
/// up by name once and kept by symbol number, in the order they are called.
/// Of these, a rule is called on entering and on leaving the nodes of the
/// types it acts on then.
class DispatchTable {
public:
  /// How a rule came to be called for a node.
  enum class Via : uint8_t { Type, Leaf, AskedLeaf };
  struct Subscription {
    RuleVisitor *rule;
    Via via;
  };
  using RuleGroup = SmallVector<Subscription, 8>;

  /// The rules of one symbol, on entering and on leaving its nodes.
  struct Groups {
    StringRef type;
    ArrayRef<RuleVisitor *> enter, leave;
  };

  DispatchTable(ArrayRef<RuleVisitor *> Rules, const StyleConfig &Style,
                const TSLanguage *Language)
      : BySymbol(ts_language_symbol_count(Language)) {
    for (RuleVisitor *Rule : Rules)
      for (StringRef Type : Rule->getNodeTypes(Style)) {
        if (Type == EverythingNodeType)
          Everything.push_back({Rule, Via::Type});
        else if (Type == LeafNodesNodeType)
          Leaves.push_back({Rule, Via::Leaf});
        else if (Type == AskedLeafNodesNodeType)
          Leaves.push_back({Rule, Via::AskedLeaf});
        else
          ByType[Type].push_back({Rule, Via::Type});
      }
  }

  /// The type name of grammar symbol \p Symbol, and the rules to call on
  /// its nodes: those of the type, those of every node, and those of the
  /// leaves for a leaf (\p Leaf), with those of leaves when asked
  /// (\p Asked).
  const Groups &lookUp(TSSymbol Symbol, bool Leaf, bool Asked) {
    // Every node asks: the symbols met before answer at once.
    const SymbolRules *Known =
        Symbol < BySymbol.size() ? BySymbol[Symbol] : nullptr;
    if (LLVM_UNLIKELY(!Known)) {
      if (Symbol >= BySymbol.size())
        return lookUpUnlisted(Symbol, Leaf, Asked);
      Known = meet(Symbol);
    }
    if (!Leaf)
      return Known->inner;
    return Asked ? Known->askedLeaf : Known->leaf;
  }

  bool empty() const {
    return ByType.empty() && Everything.empty() && Leaves.empty();
  }

  /// The rules `lookUp` answers for \p Symbol stay valid: those of a symbol
  /// outside the table are replaced by the next such look-up.
  bool keepsRules(TSSymbol Symbol) const { return Symbol < BySymbol.size(); }

private:
  /// The rules of a leaf of the symbol, with and without the rules that
  /// are called for leaves when asked, and of an inner node, whose rules
  /// are the first of a leaf's, as the rules of leaves come last.
  struct SymbolRules {
    std::vector<RuleVisitor *> enter, leave, askedEnter, askedLeave;
    Groups leaf, askedLeaf, inner;
  };

  /// The rules of \p All, the subscriptions of a leaf of \p Type, that act
  /// on entering and on leaving its nodes, in the group's order.
  static void fill(SymbolRules &Rules, StringRef Type, const RuleGroup &All) {
    size_t EnterInner = 0, LeaveInner = 0;
    for (const Subscription &S : All) {
      bool Enters = S.rule->entersNodesOf(Type);
      bool Leaves = S.rule->leavesNodesOf(Type);
      if (Enters) {
        Rules.askedEnter.push_back(S.rule);
        if (S.via != Via::AskedLeaf)
          Rules.enter.push_back(S.rule);
        EnterInner += S.via == Via::Type;
      }
      if (Leaves) {
        Rules.askedLeave.push_back(S.rule);
        if (S.via != Via::AskedLeaf)
          Rules.leave.push_back(S.rule);
        LeaveInner += S.via == Via::Type;
      }
    }
    ArrayRef<RuleVisitor *> Enter = Rules.enter, Leave = Rules.leave;
    Rules.leaf = {Type, Enter, Leave};
    Rules.askedLeaf = {Type, Rules.askedEnter, Rules.askedLeave};
    Rules.inner = {Type, Enter.take_front(EnterInner),
                   Leave.take_front(LeaveInner)};
  }

  LLVM_ATTRIBUTE_NOINLINE const Groups &
  lookUpUnlisted(TSSymbol Symbol, bool Leaf, bool Asked) {
    StringRef Type = getSymbolTypeName(Symbol);
    Unlisted = {};
    fill(Unlisted, Type, collect(Type, Leaf));
    return Asked ? Unlisted.askedLeaf : Unlisted.leaf;
  }

  /// Finds the rules of a symbol met for the first time.
  LLVM_ATTRIBUTE_NOINLINE const SymbolRules *meet(TSSymbol Symbol) {
    StringRef Type = getSymbolTypeName(Symbol);
    SymbolRules &Known = Met.emplace_back();
    fill(Known, Type, collect(Type, true));
    BySymbol[Symbol] = &Known;
    return &Known;
  }

  RuleGroup collect(StringRef Type, bool Leaf) const {
    RuleGroup Group;
    auto It = ByType.find(Type);
    if (It != ByType.end())
      Group.append(It->second.begin(), It->second.end());
    Group.append(Everything.begin(), Everything.end());
    if (Leaf)
      Group.append(Leaves.begin(), Leaves.end());
    return Group;
  }

  StringMap<RuleGroup> ByType;
  RuleGroup Everything, Leaves;
  /// The rules of the symbols met, which are few of the grammar's, and
  /// each symbol's among them (none: not met yet).
  std::deque<SymbolRules> Met;
  std::vector<const SymbolRules *> BySymbol;
  SymbolRules Unlisted;
};

/// The walk of the rules over the tree: each node is entered, and left
/// once the nodes below it are. A walk over a file with ranges to format,
/// to leave alone or with errors (\p Restricted) calls the rules only for
/// the nodes in scope.
template <bool Restricted> class RuleWalk {
public:
  RuleWalk(DispatchTable &Dispatch, RuleContext &Context,
           ArrayRef<ByteRange> ErrorLines)
      : Dispatch(Dispatch), Context(Context),
        Analysis(Context.editor.getAnalysis()), ErrorLines(ErrorLines) {}

  /// Walks the nodes as the analysis met them; a file with syntax errors,
  /// or one too large for its nodes to be kept, is walked with a cursor.
  void run() {
    Editor &TheEditor = Context.editor;
    VisitedNodeQueue &Nodes = TheEditor.getAnalysis().nodes;
    if (!Nodes.empty()) {
      const TSTree *Tree = TheEditor.getTree();
      // A block at a time: its memory goes once its nodes are walked.
      while (!Nodes.empty()) {
        for (const VisitedNode &Visited : Nodes.frontBlock())
          enter(getVisitedNode(Visited, Tree), Visited.depth, Visited.symbol,
                Visited.leaf);
        Nodes.popFrontBlock();
      }
    } else {
      TSTreeCursor Cursor =
          ts_tree_cursor_new(ts_tree_root_node(TheEditor.getTree()));
      uint32_t Depth = 0;
      do {
        TSNode Node = ts_tree_cursor_current_node(&Cursor);
        enter(Node, Depth, ts_node_symbol(Node),
              ts_node_child_count(Node) == 0);
      } while (stepPreOrder(Cursor, Depth));
      ts_tree_cursor_delete(&Cursor);
    }
    while (!Open.empty())
      leaveOpen();
  }

private:
  using Groups = DispatchTable::Groups;

  /// The rules to call on leaving an open node, whose node and type are the
  /// context's ancestors.
  struct OpenNode {
    ArrayRef<RuleVisitor *> leave;
    TSSymbol symbol;
    bool leaf;
    /// The rules were found again by the next look-up (a symbol outside
    /// the table): they are looked up again on leaving.
    bool stale;
  };

  bool inScope(TSNode Node) const {
    if (!Restricted)
      return true;
    auto [Begin, End] = getNodeByteRange(Node);
    return Analysis.isInScope(Begin, End) &&
           !touchesErrorLines(ErrorLines, Begin, End);
  }

  LLVM_ATTRIBUTE_ALWAYS_INLINE void enter(const TSNode &Node, uint32_t Depth,
                                         TSSymbol Symbol, bool Leaf) {
    while (Open.size() > Depth)
      leaveOpen();
    const Groups &Rules =
        Dispatch.lookUp(Symbol, Leaf, Context.areLeavesAsked());
    Context.nodeType = Rules.type;
    Context.nodeSymbol = Symbol;
    if (!Rules.enter.empty() && inScope(Node))
      callEnter(Node, Rules.enter, Depth);
    // No node comes below a leaf: it is left at once, as the next node
    // would leave it, without joining the ancestors.
    if (Leaf) {
      if (!Rules.leave.empty() && inScope(Node))
        callLeave(Node, Rules.leave, Depth);
      return;
    }
    Context.ancestors.push_back(Node);
    Context.ancestorTypes.push_back(Rules.type);
    Open.push_back({Rules.leave, Symbol, Leaf, !Dispatch.keepsRules(Symbol)});
  }

  void leaveOpen() {
    OpenNode Left = Open.pop_back_val();
    TSNode Node = Context.ancestors.pop_back_val();
    Context.nodeType = Context.ancestorTypes.pop_back_val();
    Context.nodeSymbol = Left.symbol;
    ArrayRef<RuleVisitor *> Group =
        LLVM_UNLIKELY(Left.stale)
            ? Dispatch.lookUp(Left.symbol, Left.leaf, Context.areLeavesAsked())
                  .leave
            : Left.leave;
    if (!Group.empty() && inScope(Node))
      callLeave(Node, Group, Open.size());
  }

  /// Calls \p Group on entering \p Node, which lies \p Depth deep.
  void callEnter(const TSNode &Node, ArrayRef<RuleVisitor *> Group,
                 uint32_t Depth) {
    for (RuleVisitor *Rule : Group) {
      if (skipsAt(*Rule, Depth))
        continue;
      Rule->enter(Node, Context);
      if (Rule->skipping)
        Rule->skipDepth = Depth;
    }
  }

  /// Calls \p Group on leaving \p Node, which lies \p Depth deep, as deep
  /// as the open nodes above it.
  void callLeave(const TSNode &Node, ArrayRef<RuleVisitor *> Group,
                 uint32_t Depth) {
    for (RuleVisitor *Rule : Group)
      if (!skipsAt(*Rule, Depth))
        Rule->leave(Node, Context);
  }

  /// True when \p Rule skips a node \p Depth deep: it asked to skip the
  /// nodes below one, and this node lies below it. A node no deeper than
  /// that one ends the skip.
  static bool skipsAt(RuleVisitor &Rule, uint32_t Depth) {
    if (!Rule.skipping)
      return false;
    if (Depth > Rule.skipDepth)
      return true;
    Rule.skipping = false;
    return false;
  }

  DispatchTable &Dispatch;
  RuleContext &Context;
  const SyntaxTreeAnalysis &Analysis;
  ArrayRef<ByteRange> ErrorLines;
  SmallVector<OpenNode, 32> Open;
};

} // namespace

RuleContext::RuleContext(Editor &TheEditor)
    : editor(TheEditor), newline(detectNewline(TheEditor.getText())) {}

std::optional<StringRef> RuleContext::getNormalizedNewline() const {
  return getNormalizedLineBreak(editor.getStyle(), editor.getText());
}

void runRuleVisitors(Editor &TheEditor, ArrayRef<RuleVisitor *> Rules,
                     std::optional<OnErrorMode> OnError) {
  RuleContext Context(TheEditor);
  if (!passesSyntaxErrorGate(TheEditor, OnError))
    return;
  TheEditor.getAnalysis().indexExcludedRanges();
  DispatchTable Dispatch(Rules, TheEditor.getStyle(),
                         ts_tree_language(TheEditor.getTree()));
  for (RuleVisitor *Rule : Rules)
    Rule->begin(Context);
  if (!Dispatch.empty()) {
    // Without ranges every node is in scope, and its range need not be
    // asked for.
    const SyntaxTreeAnalysis &Analysis = TheEditor.getAnalysis();
    SmallVector<ByteRange, 4> ErrorLines = getErrorLines(TheEditor);
    if (Analysis.includedRanges.empty() && Analysis.excludedRanges.empty() &&
        ErrorLines.empty())
      RuleWalk<false>(Dispatch, Context, ErrorLines).run();
    else
      RuleWalk<true>(Dispatch, Context, ErrorLines).run();
  }
  for (RuleVisitor *Rule : Rules)
    Rule->end(Context);
}

} // namespace talvo::format

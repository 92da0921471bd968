// Lays out a use statement's item list, and assignment statements when the
// style asks for it, as a whole: while the runner walks the construct the
// rule only collects its tokens; when it leaves it, a cheapest-first search
// decides for every token whether it stays, is split where it passes the
// column limit, or starts a continuation line, and the layout of least
// penalty is applied. Other rules record their edits inside the construct
// without wrapping meanwhile.
#include "format/rules/Rules.h"

#include "format/rule-runner/EditTransaction.h"
#include "format/edits/EditedText.h"
#include "format/text/LineBreaks.h"
#include "format/rule-runner/LineWrapper.h"
#include "format/tree/NodeSearch.h"
#include "format/rule-runner/RuleContext.h"
#include "format/style/StyleConfig.h"
#include "format/edits/WrappedEditor.h"

#include "llvm/ADT/DenseSet.h"
#include "llvm/ADT/Hashing.h"

#include <cassert>
#include <deque>
#include <queue>
#include <tuple>

using namespace llvm;

namespace talvo::format {
namespace {

using Cost = uint64_t;

Cost add(Cost A, Cost B) {
  Cost R = A + B;
  return R < A ? UINT64_MAX : R;
}

// Penalty units: a small one, and steps of twenty and four hundred above it.
constexpr Cost P = 25;
constexpr Cost A = 20 * P;
constexpr Cost B = 20 * A;
constexpr Cost C = 400 * B;

/// The search gives way to a greedy layout after this many states, or this
/// many per token of a longer construct (a layout takes three states per
/// token at least), but never after more than MaxStates: memory and time
/// stay bounded whatever the construct's length.
constexpr uint64_t StateLimit = 20000;
constexpr uint64_t StatesPerToken = 40;
constexpr uint64_t MaxStates = 60000;
/// A construct of more tokens than this is laid out greedily at once: the
/// search could not finish within MaxStates anyway.
constexpr uint64_t MaxSearchedTokens = MaxStates / 20;

struct AlignmentToken {
  TSNode node;
  TSNode parent;
  /// The types of the node and of its parent (empty without one), which
  /// the search asks for on every state.
  StringRef type, parentType;
  /// Inside a parenthesized expression of the construct. A construct of
  /// 100,000 terms keeps 200,000 tokens: a flag, not the node.
  bool inParentheses = false;
  std::optional<bool> spansBreak;
  /// Whether the node is its parent's operator, once asked.
  mutable std::optional<bool> operatorOfParent;
};

/// One step of the search: the choice made for one token, on top of the
/// steps before it. A state keeps only the edits its own choice made; the
/// text model of a state is rebuilt from its chain when the state is
/// expanded, over the few lines that can matter to the next token. So the
/// memory of the search grows with the number of states, not with the
/// product of states and the construct's length.
struct AlignmentState {
  /// The edits this state's choice made, in the order they were made.
  SmallVector<TextEdit, 2> delta;
  /// The nearest state of the chain, this one included, that made edits.
  const AlignmentState *lastEdited = nullptr;
  /// Where the chain last inserted a line break.
  std::optional<uint64_t> lastBreak;
  const AlignmentToken *token = nullptr;
  uint64_t index = 0;
  bool brokenBefore = false;
  uint64_t extraLines = 0;
  std::optional<uint32_t> alignmentColumn;
  std::optional<uint32_t> startColumn, endColumn;
  std::optional<uint32_t> startColumnBefore, endColumnBefore;
  const AlignmentState *previous = nullptr;
};

/// What tells states apart for the search: of the states equal in it, only
/// the first one taken from the queue is expanded.
struct StateKey {
  uint64_t index = 0;
  uint64_t extraLines = 0;
  /// The alignment column, the start and end columns and those before the
  /// choice; zero when there is none.
  uint32_t columns[5] = {};
  /// Bit 0: broken before the token; bit 1 + I: columns[I] is there.
  uint8_t flags = 0;

  explicit StateKey(uint64_t Index) : index(Index) {}
  explicit StateKey(const AlignmentState &S)
      : index(S.index), extraLines(S.extraLines), flags(S.brokenBefore) {
    const std::optional<uint32_t> *Columns[] = {
        &S.alignmentColumn, &S.startColumn, &S.endColumn,
        &S.startColumnBefore, &S.endColumnBefore};
    for (unsigned I = 0; I < 5; ++I)
      if (*Columns[I]) {
        columns[I] = **Columns[I];
        flags |= 1u << (I + 1);
      }
  }
  bool operator==(const StateKey &O) const {
    return index == O.index && extraLines == O.extraLines &&
           flags == O.flags && std::equal(columns, columns + 5, O.columns);
  }
};

/// A state's index is that of a token: the greatest values are free for
/// the set's marks.
struct StateKeyInfo {
  static StateKey getEmptyKey() { return StateKey(UINT64_MAX); }
  static StateKey getTombstoneKey() { return StateKey(UINT64_MAX - 1); }
  static unsigned getHashValue(const StateKey &K) {
    return hash_combine(K.index, K.extraLines, K.flags,
                        hash_combine_range(K.columns, K.columns + 5));
  }
  static bool isEqual(const StateKey &A, const StateKey &B) { return A == B; }
};

/// The columns of the token a state decides, in its predecessor's text
/// model: the same for every choice, found for the first.
struct ColumnsBefore {
  bool known = false;
  std::optional<uint32_t> start, end;
};

enum Choice : unsigned { Keep = 0, BreakBefore = 1, SplitWhereNeeded = 2 };

bool isOperatorOf(TSNode Token, TSNode Parent) {
  if (ts_node_is_null(Parent))
    return false;
  static const TSFieldId OperatorField = getFieldId("operator");
  TSNode Operator = ts_node_child_by_field_id(Parent, OperatorField);
  return !ts_node_is_null(Operator) && ts_node_eq(Operator, Token);
}

/// The token is the operator of its parent.
bool isParentOperator(const AlignmentToken &Token) {
  if (!Token.operatorOfParent)
    Token.operatorOfParent = isOperatorOf(Token.node, Token.parent);
  return *Token.operatorOfParent;
}

/// A literal of several leaves that is laid out as one token: a number, and
/// a character literal with a kind prefix (a break after the prefix would
/// part it from its quote).
TSFieldId KindField() {
  static const TSFieldId Id = getFieldId("kind");
  return Id;
}

/// A token of this type may be split over lines: a comment, not a literal
/// or a code token.
bool canSplit(StringRef Type) {
  return !isLiteralNodeType(Type) &&
         classifyWrapPiece(Type) != PieceKind::Code;
}

bool isUnbrokenLiteral(TSNode Node, StringRef Type) {
  return Type == "number_literal" ||
         (Type == "prefixed_string_literal" &&
          !ts_node_is_null(ts_node_child_by_field_id(Node, KindField())));
}

/// A node of the type begins a literal or a construct that the rule lays
/// out: outside a construct, the only nodes the rule acts on.
bool beginsLiteralOrConstruct(StringRef Type) {
  return Type == "number_literal" || Type == "prefixed_string_literal" ||
         Type == "assignment_statement" || Type == "included_items";
}

class AlignmentVisitor final : public RuleVisitor {
public:
  AlignmentVisitor() : RuleVisitor(RuleKind::Alignment) {}

  NodeTypeList getNodeTypes(const StyleConfig &Style) const override {
    // The leaves are the tokens of a construct: outside one the rule has
    // no use for them, and does not ask for them.
    NodeTypeList Types = {"parenthesized_expression", "number_literal",
                          "prefixed_string_literal", AskedLeafNodesNodeType,
                          "included_items"};
    if (Style.AlignAssignmentOperators)
      Types.push_back("assignment_statement");
    return Types;
  }
  /// A run of blanks is no token of a construct.
  bool entersNodesOf(StringRef Type) const override {
    return Type != "whitespace";
  }
  /// Leaving a node ends a literal, a parenthesis or a construct; the
  /// other leaves end nothing.
  bool leavesNodesOf(StringRef Type) const override {
    return Type == "parenthesized_expression" ||
           beginsLiteralOrConstruct(Type);
  }

  void enter(const TSNode &Node, RuleContext &Context) override {
    if (NumberLiteral)
      return;
    // Outside a construct only a literal or the start of a construct
    // matters: most nodes are left at once.
    StringRef Type = Context.nodeType;
    if (!Root && !beginsLiteralOrConstruct(Type))
      return;
    collect(Node, Type, Context);
  }

private:
  /// The rest of `enter`: a literal begins, a construct starts, or a token
  /// of the construct is collected.
  LLVM_ATTRIBUTE_NOINLINE void collect(const TSNode &Node, StringRef Type,
                                       RuleContext &Context) {
    if (isUnbrokenLiteral(Node, Type))
      NumberLiteral = Node;
    else if (Type == "prefixed_string_literal")
      return;
    if (Type == "assignment_statement" || Type == "included_items") {
      // An assignment inside a collected construct is laid out with it.
      if (Root)
        return;
      Context.editor.setPendingAlignment(true);
      Context.askForLeaves();
      Root = Node;
      return;
    }
    if (Type == "parenthesized_expression") {
      if (Root)
        Parentheses.push_back(Node);
      return;
    }
    if (!Root || Type == "whitespace")
      return;
    auto [Begin, End] = getNodeByteRange(Node);
    if (Begin == End)
      return;
    AlignmentToken Token;
    Token.node = Node;
    Token.type = Type;
    if (!Context.ancestors.empty()) {
      Token.parent = Context.ancestors.back();
      Token.parentType = Context.ancestorTypes.back();
    }
    if (!Parentheses.empty())
      Token.inParentheses = true;
    const Editor &E = Context.editor;
    Token.spansBreak = Breaks.breaksLineBetween(E, Begin, End);
    Tokens.push_back(Token);
  }

public:
  void leave(const TSNode &Node, RuleContext &Context) override {
    StringRef Type = Context.nodeType;
    if (isUnbrokenLiteral(Node, Type)) {
      if (NumberLiteral && ts_node_eq(*NumberLiteral, Node))
        NumberLiteral.reset();
      return;
    }
    if (Type == "parenthesized_expression") {
      if (Root && !Parentheses.empty())
        Parentheses.pop_back();
      return;
    }
    if ((Type == "assignment_statement" || Type == "included_items") && Root &&
        ts_node_eq(*Root, Node)) {
      Root.reset();
      Context.stopAskingForLeaves();
      if (isSafeToLayOut(Node, Context.editor))
        search(Node, Context.editor);
      Context.editor.setPendingAlignment(false);
      Tokens.clear();
      Parentheses.clear();
    }
  }

private:
  /// Preprocessor lines inside the construct belong to the preprocessor's
  /// layout, not to Fortran's: such a construct is left as it is.
  static bool isSafeToLayOut(TSNode Root, const Editor &E) {
    auto [Begin, End] = getNodeByteRange(Root);
    StringRef Text = E.getText().slice(Begin, End);
    // The line breaks of one run of blanks and empty lines all lead to the
    // same text: each run is read once.
    for (size_t At = findLineBreak(Text); At != StringRef::npos;) {
      size_t Next = Text.find_first_not_of(" \t\r\n", At + 1);
      if (Next == StringRef::npos)
        return true;
      if (Text[Next] == '#')
        return false;
      At = findLineBreak(Text, Next);
    }
    return true;
  }

  void search(TSNode Root, Editor &E);
  /// The items of a use list that start continuation lines as written
  /// start where the layout starts the lines it breaks: at the first
  /// item's column, for one item a line with the first item after the
  /// ":", or else at the indentation of a continuation line. Free form
  /// only; a line that starts with "&" keeps its blanks.
  void alignContinuedItems(Editor &E) const;
  /// Frees the states and the text models of a search.
  void finishSearch();
  /// Every token of an assignment ends within the column limit as the
  /// text stands, so that keeping each one costs nothing.
  bool fitsAsItIs(TSNode Root, const Editor &E) const;
  /// Makes \p Model the text model after \p From's chain, for deciding
  /// token \p Index.
  void rebuild(Editor &E, const AlignmentState *From, uint64_t Index,
               WrappedEditor &Model) const;
  /// Makes the state that decides token \p Index by \p How after \p From,
  /// on \p Model (\p From's text model), and sets \p Own to its cost; none
  /// when the choice is impossible. The choices are tried in the order
  /// Keep, SplitWhereNeeded, BreakBefore: the second tries its edits on a
  /// copy of the model, the last on the model itself, which is then spent.
  AlignmentState *makeState(Editor &E, TSNode Root, uint64_t Index,
                            unsigned How, const AlignmentState *From,
                            WrappedEditor &Model, ColumnsBefore &Before,
                            Cost &Own);
  Cost ownCost(const AlignmentState &S, const WrappedEditor &W,
               TSNode Root) const;
  /// A bound of the cost of breaking before token \p Index after \p From,
  /// found without trying the break out: the cost of a state that keeps the
  /// token with \p Columns and is broken before it. What the break's lines
  /// and the columns it gives add comes on top. None for a use item, whose
  /// cost reads the text model, and before the columns are known.
  std::optional<Cost> boundBreakCost(const AlignmentState *From,
                                     uint64_t Index,
                                     const ColumnsBefore &Columns,
                                     const WrappedEditor &Model,
                                     TSNode Root) const;
  /// The layout of a construct too long for the search: token by token,
  /// the choice of least penalty given the choices before it.
  template <typename ApplyFn>
  void layOutGreedily(TSNode Root, Editor &E, ApplyFn &&Apply);

  std::optional<TSNode> NumberLiteral;
  std::optional<TSNode> Root;
  /// Whether each token collected spans a line break: most lie on a line
  /// that no edit breaks or joins.
  LineBreakCache Breaks;
  SmallVector<TSNode, 1> Parentheses;
  /// The tokens of the construct collected: one vector for every
  /// construct of the file, which keeps its memory from one to the next.
  /// The search takes pointers into it once it is complete.
  std::vector<AlignmentToken> Tokens;
  std::deque<AlignmentState> Arena;
  /// The text models of the search and of a greedy layout's look-ahead,
  /// and the copy a split is tried on: each is set up anew for every
  /// state, in the memory it had.
  std::optional<WrappedEditor> Model, AheadModel, SplitModel;
  /// The edited states of a greedy layout's chain, and its last state
  /// when that made no edit.
  std::deque<AlignmentState> Chosen;
  AlignmentState Unedited;
  uint64_t RangeBegin = 0, RangeEnd = 0;
  /// The construct laid out is a use statement's item list.
  bool UseItems = false;
};

std::optional<uint32_t> endColumnFrom(const AlignmentState &S,
                                      const WrappedEditor &W,
                                      std::optional<uint32_t> Start) {
  if (!Start)
    return std::nullopt;
  auto [Begin, End] = getNodeByteRange(S.token->node);
  uint64_t Length = End - Begin;
  if (Length == 0)
    return Start;
  if (!S.token->spansBreak || *S.token->spansBreak)
    return getEditedColumn(W, End - 1);
  uint64_t Column = uint64_t(*Start) + Length - 1;
  return uint32_t(std::clamp<uint64_t>(Column, 1, 4294967294u));
}

void AlignmentVisitor::rebuild(Editor &E, const AlignmentState *From,
                               uint64_t Index, WrappedEditor &W) const {
  uint64_t Begin = Index < Tokens.size()
                       ? getNodeByteRange(Tokens[Index].node).first
                       : RangeEnd;
  uint64_t End = Index < Tokens.size()
                     ? getNodeByteRange(Tokens[Index].node).second
                     : RangeEnd;
  uint64_t LineStart = E.getLineStart(E.getPosition(Begin).line);
  // The cost of a use item asks about the end of the token before it too.
  uint64_t Asked = Begin;
  if (UseItems && Index > 0 && Index < Tokens.size())
    Asked = std::min(Asked,
                     getNodeByteRange(Tokens[Index - 1].node).second - 1);
  if (From && From->lastBreak && *From->lastBreak >= LineStart &&
      *From->lastBreak <= Begin)
    W.resetFromLineBreak(E, *From->lastBreak, End + 1);
  else
    W.reset(E, Asked, End + 1);
  // Replay the chain's edits that reach into the window, oldest first.
  SmallVector<const AlignmentState *, 8> Replay;
  for (const AlignmentState *S = From ? From->lastEdited : nullptr; S;
       S = S->previous ? S->previous->lastEdited : nullptr) {
    if (S->delta.back().end < W.getWindowStart())
      break;
    Replay.push_back(S);
  }
  for (const AlignmentState *S : reverse(Replay))
    for (const TextEdit &Edit : S->delta)
      W.addStartingEdit(Edit);
}

AlignmentState *AlignmentVisitor::makeState(Editor &E, TSNode Root,
                                            uint64_t Index, unsigned How,
                                            const AlignmentState *From,
                                            WrappedEditor &Model,
                                            ColumnsBefore &Before,
                                            Cost &Own) {
  // Splitting a token that no wrapper splits (a literal, a code token)
  // edits nothing: the state would be the one that keeps the token, met
  // before it at the same cost, and is not made.
  if (How == SplitWhereNeeded && Index < Tokens.size() &&
      !canSplit(Tokens[Index].type))
    return nullptr;
  // No line breaks inside "operator(.plus.)": the operator's name takes in
  // everything up to ")", a continuation too.
  if (How == BreakBefore && Index < Tokens.size() &&
      Tokens[Index].parentType == "operator" &&
      !ts_node_eq(ts_node_child(Tokens[Index].parent, 0), Tokens[Index].node))
    return nullptr;
  AlignmentState &S = Arena.emplace_back();
  // Keeping the token edits nothing: only the other choices try their
  // edits out, a split on a copy of the model, a break, the last choice,
  // on the model itself.
  WrappedEditor *Trial = nullptr;
  if (How == BreakBefore && Index < Tokens.size()) {
    Trial = &Model;
  } else if (How != Keep && Index < Tokens.size()) {
    if (!SplitModel)
      SplitModel.emplace(Model);
    else
      *SplitModel = Model;
    Trial = &*SplitModel;
  }
  const WrappedEditor &W = Trial ? *Trial : Model;
  size_t OwnBefore = W.ownEdits().size();
  auto Finish = [&] {
    // A trial's own edits go with its state; the model kept makes none.
    if (Trial)
      Trial->takeOwnEdits(OwnBefore, S.delta);
    else
      S.delta.assign(W.ownEdits().begin() + OwnBefore, W.ownEdits().end());
    S.lastEdited = S.delta.empty() ? (From ? From->lastEdited : nullptr) : &S;
    S.lastBreak = From ? From->lastBreak : std::nullopt;
    // The edits of a break start where the broken line's text ends.
    if (llvm::any_of(S.delta, [](const TextEdit &Edit) {
          return Edit.textBreaks() > 0;
        }))
      S.lastBreak = S.delta.front().begin;
    Own = ownCost(S, W, Root);
    return &S;
  };
  S.index = Index;
  S.previous = From;
  if (From)
    S.alignmentColumn = From->alignmentColumn;
  if (Index >= Tokens.size())
    return Finish();
  S.token = &Tokens[Index];
  auto [Begin, End] = getNodeByteRange(S.token->node);
  StringRef Text = E.getText().slice(Begin, End);
  // No edit of this choice is made yet: the model reads as the one the
  // other choices start from.
  if (!Before.known) {
    Before.start = getEditedColumn(W, Begin);
    Before.end = endColumnFrom(S, W, Before.start);
    Before.known = true;
  }
  S.startColumnBefore = Before.start;
  S.endColumnBefore = Before.end;
  S.startColumn = S.startColumnBefore;
  S.endColumn = S.endColumnBefore;
  bool Final = Index + 1 == Tokens.size();
  StringRef Type = S.token->type;
  if (How != Keep) {
    EditTransaction T(*Trial, EditKind::ContinuationLine,
                      E.getPosition(Begin));
    // A literal is never split inside, nor is a name or another code
    // token: the grammar reads no token continued on the next line.
    std::optional<LineWrapper> Wrapper;
    PieceKind Piece = classifyWrapPiece(Type);
    // The model reads as it did for the columns before the choice.
    if ((How == BreakBefore || canSplit(Type)) && Before.start)
      Wrapper = LineWrapper::createAt(Piece, Text, Begin, W, *Before.start,
                                      How == BreakBefore ? S.alignmentColumn
                                                         : std::nullopt);
    if (Wrapper && How == SplitWhereNeeded) {
      S.extraLines +=
          Wrapper->placeTextWithBreaks(T, Begin, Begin, Text, Final, false, 0);
      if (S.extraLines != 0)
        S.endColumn = getEditedColumn(W, End - 1);
    } else if (Wrapper) {
      uint32_t Breaks =
          Wrapper->placeText(T, Begin, Begin, Text, Final, false, 1);
      if (Breaks == 0) {
        Arena.pop_back();
        return nullptr;
      }
      S.extraLines += Breaks - 1;
      S.startColumn = getEditedColumn(W, Begin);
      S.endColumn = Breaks == 1 ? endColumnFrom(S, W, S.startColumn)
                                : getEditedColumn(W, End - 1);
    }
  }
  const AlignUseItemsSettings &Use = E.getStyle().AlignUseItems;
  if (Use.Kind == UseItemsKind::OneItemPerLine &&
      UseItems && Index == 3)
    S.alignmentColumn = S.startColumn;
  S.brokenBefore = How == BreakBefore;
  return Finish();
}

/// Whether \p Token, whose parent is \p Parent, is the first token of an
/// item of the list \p Root: of the item itself and of every node between
/// them ("operator(.plus.) => operator(.add.)" is one item; the second
/// "operator" begins none).
static bool beginsItemOf(TSNode Root, TSNode Token, TSNode Parent) {
  for (TSNode Node = Token; !ts_node_is_null(Parent);
       Node = Parent, Parent = ts_node_parent(Parent)) {
    if (!ts_node_eq(ts_node_child(Parent, 0), Node))
      return false;
    if (ts_node_eq(ts_node_parent(Parent), Root))
      return true;
  }
  return false;
}

Cost AlignmentVisitor::ownCost(const AlignmentState &S,
                               const WrappedEditor &W, TSNode Root) const {
  if (!S.token)
    return 0;
  const StyleConfig &Style = W.getStyle();
  const uint32_t Limit = Style.ColumnLimit;
  TSNode Token = S.token->node, Parent = S.token->parent;
  StringRef Type = S.token->type;
  bool Fixed = Style.Language == StyleLanguage::FortranFixedForm;
  bool Broken = S.brokenBefore || S.extraLines != 0;

  Cost Result = S.extraLines > UINT64_MAX / (2 * P) ? UINT64_MAX
                                                     : 2 * P * S.extraLines;
  if (S.brokenBefore)
    Result = add(Result, 1);
  if (Limit != 0) {
    if (S.endColumn && *S.endColumn > Limit && Type != "comment" &&
        !(Type == "&" && Fixed))
      Result = add(Result, C);
    if (Broken && S.startColumnBefore && *S.startColumnBefore > Limit)
      Result = add(Result, C);
    if (S.brokenBefore && S.endColumnBefore && *S.endColumnBefore <= Limit)
      Result = add(Result, std::min<Cost>(Limit - *S.endColumnBefore, P));
  }

  if (UseItems) {
    bool StartsLine = S.brokenBefore;
    if (S.previous && S.previous->token) {
      uint64_t PrevEnd = getNodeByteRange(S.previous->token->node).second;
      uint64_t Begin = getNodeByteRange(Token).first;
      // Strict: a place inside a replaced range has no answer.
      if (getEditedColumn(W, PrevEnd - 1) && getEditedColumn(W, Begin + 1))
        if (std::optional<bool> Breaks =
                breaksLineBetween(W, PrevEnd - 1, Begin + 1))
          StartsLine = *Breaks;
    }
    if (StartsLine) {
      if (Type == ",")
        Result = add(Result, A);
    } else {
      const AlignUseItemsSettings &Use = Style.AlignUseItems;
      bool AlwaysBreak = Use.FirstLineFit == UseItemsFirstLineFit::AlwaysBreak;
      std::optional<TSNode> Sibling = findPrevNonWhitespaceSibling(Token);
      bool AfterColon = Sibling && getNodeType(*Sibling) == ":";
      Cost Extra = AlwaysBreak && AfterColon ? B : 0;
      bool ParentIsRoot = !ts_node_is_null(Parent) && ts_node_eq(Parent, Root);
      bool StartsItem = ParentIsRoot ? Type == "identifier"
                                     : beginsItemOf(Root, Token, Parent);
      if (Use.Kind == UseItemsKind::OneItemPerLine && StartsItem &&
          (AlwaysBreak || !AfterColon))
        Extra = add(Extra, B);
      Result = add(Result, Extra);
    }
  }

  if (Broken) {
    if (Type == "&" || Type == "comment")
      Result = add(Result, B);
    if (S.token->inParentheses && Type != "(")
      Result = add(Result, A);
    StringRef ParentType = S.token->parentType;
    if (ParentType == "argument_list")
      Result = add(Result, P);
    if (S.brokenBefore) {
      if (ParentType == "type_member" ||
          (ParentType == "derived_type_member_expression" &&
           !ts_node_eq(ts_node_child(Parent, 0), Token)))
        Result = add(Result, P);
      const AlignmentToken *Prev =
          S.previous && S.previous->token ? S.previous->token : nullptr;
      if (isParentOperator(*S.token)) {
        if (Type == "**")
          Result = add(Result, A);
      } else if (Prev && !ts_node_is_null(Prev->parent) &&
                 Prev->parentType == "unary_expression" &&
                 isParentOperator(*Prev)) {
        Result = add(Result, A);
      }
      if (Style.BreakBeforeBinaryOperators) {
        if (Prev && isParentOperator(*Prev))
          Result = add(Result, P);
      } else if (isParentOperator(*S.token)) {
        Result = add(Result, P);
      }
    }
  }
  return Result;
}

std::optional<Cost> AlignmentVisitor::boundBreakCost(
    const AlignmentState *From, uint64_t Index, const ColumnsBefore &Columns,
    const WrappedEditor &Model, TSNode Root) const {
  if (UseItems || Index >= Tokens.size() || !Columns.known)
    return std::nullopt;
  AlignmentState Probe;
  Probe.token = &Tokens[Index];
  Probe.index = Index;
  Probe.previous = From;
  Probe.brokenBefore = true;
  Probe.startColumnBefore = Columns.start;
  Probe.endColumnBefore = Columns.end;
  return ownCost(Probe, Model, Root);
}

template <typename ApplyFn>
void AlignmentVisitor::layOutGreedily(TSNode Root, Editor &E, ApplyFn &&Apply) {
  Arena.clear();
  // The least penalty of the choices for token \p Index after \p From.
  auto Cheapest = [&](const AlignmentState *From, uint64_t Index) {
    rebuild(E, From, Index, *AheadModel);
    ColumnsBefore Before;
    std::optional<Cost> Least;
    for (unsigned How : {Keep, SplitWhereNeeded, BreakBefore}) {
      // A break that cannot cost less than a choice before it is not
      // tried out.
      if (How == BreakBefore && Least)
        if (std::optional<Cost> Bound =
                boundBreakCost(From, Index, Before, *AheadModel, Root);
            Bound && *Least <= *Bound)
          continue;
      Cost Own = 0;
      size_t Size = Arena.size();
      if (makeState(E, Root, Index, How, From, *AheadModel, Before, Own))
        Least = std::min(Least.value_or(Own), Own);
      // Only the chosen states are kept.
      while (Arena.size() > Size)
        Arena.pop_back();
    }
    return Least.value_or(0);
  };
  const AlignmentState *From = nullptr;
  for (uint64_t Index = 0; Index <= Tokens.size(); ++Index) {
    rebuild(E, From, Index, *Model);
    ColumnsBefore Before;
    const AlignmentState *Best = nullptr;
    Cost BestCost = 0;
    for (unsigned How : {Keep, SplitWhereNeeded, BreakBefore}) {
      // A break whose own cost is no less than the best total so far
      // cannot be chosen: it is neither tried nor looked past.
      if (How == BreakBefore && Best)
        if (std::optional<Cost> Bound =
                boundBreakCost(From, Index, Before, *Model, Root);
            Bound && BestCost <= *Bound)
          continue;
      Cost Own = 0;
      AlignmentState *S =
          makeState(E, Root, Index, How, From, *Model, Before, Own);
      if (!S)
        continue;
      // One token ahead: a break is best placed before the token whose
      // successor would pass the column limit.
      Cost Total = Index < Tokens.size() ? add(Own, Cheapest(S, Index + 1))
                                         : Own;
      if (!Best || Total < BestCost) {
        Best = S;
        BestCost = Total;
      }
    }
    if (!Best)
      return;
    // Keep the chosen state only: the others and the look-ahead go. Once
    // it is chosen, a state's predecessor serves only to find the chain's
    // edits, so it points to the predecessor's last edited state, and
    // states without edits are dropped when the next one is chosen: the
    // memory of a long construct grows with its edited states only.
    AlignmentState Moved = std::move(*Best);
    bool Edited = Moved.lastEdited == Best;
    Moved.previous = From ? From->lastEdited : nullptr;
    Arena.clear();
    if (Edited) {
      AlignmentState &Kept = Chosen.emplace_back(std::move(Moved));
      Kept.lastEdited = &Kept;
      From = &Kept;
    } else {
      Unedited = std::move(Moved);
      From = &Unedited;
    }
  }
  Apply(*From);
  Chosen.clear();
}

bool AlignmentVisitor::fitsAsItIs(TSNode Root, const Editor &E) const {
  if (getNodeType(Root) == "included_items")
    return false;
  const StyleConfig &Style = E.getStyle();
  const uint32_t Limit = Style.ColumnLimit;
  if (Limit == 0)
    return true;
  // A statement on one source line that no edit on it can take to the
  // limit fits token by token as well.
  auto [RootBegin, RootEnd] = getNodeByteRange(Root);
  StringRef RootText = E.getText().slice(RootBegin, RootEnd);
  if (findLineBreak(RootText) == StringRef::npos) {
    LineBound Bound = boundLine(E, E.getPosition(RootBegin).line, Limit);
    if (Bound.fits && Bound.start <= RootBegin && RootEnd <= Bound.contentEnd)
      return true;
  }
  bool Fixed = Style.Language == StyleLanguage::FortranFixedForm;
  for (const AlignmentToken &Token : Tokens) {
    StringRef Type = Token.type;
    if (Type == "comment" || (Type == "&" && Fixed))
      continue;
    auto [Begin, End] = getNodeByteRange(Token.node);
    std::optional<uint32_t> Start = getEditedColumn(E, Begin);
    if (!Start)
      continue;
    std::optional<uint32_t> EndColumn = Start;
    if (End > Begin) {
      if (!Token.spansBreak || *Token.spansBreak)
        EndColumn = getEditedColumn(E, End - 1);
      else
        EndColumn = uint32_t(
            std::clamp<uint64_t>(uint64_t(*Start) + End - Begin - 1, 1,
                                 4294967294u));
    }
    if (EndColumn && *EndColumn > Limit)
      return false;
  }
  return true;
}

void AlignmentVisitor::alignContinuedItems(Editor &E) const {
  if (E.getStyle().Language == StyleLanguage::FortranFixedForm)
    return;
  StringRef Text = E.getText();
  auto StartsLine = [&](uint64_t Begin) {
    EditedLineHead Head = getEditedLineHead(E, Begin);
    return StringRef(Head.head).trim(" \t").empty();
  };
  // The first item: the first token after the ":" that is no mark.
  std::optional<uint32_t> Column;
  if (E.getStyle().AlignUseItems.Kind == UseItemsKind::OneItemPerLine) {
    bool AfterColon = false;
    for (const AlignmentToken &Token : Tokens) {
      if (!AfterColon) {
        AfterColon = Token.type == ":";
        continue;
      }
      if (Token.type == "&" || Token.type == "comment")
        continue;
      uint64_t Begin = getNodeByteRange(Token.node).first;
      if (!StartsLine(Begin))
        Column = getEditedColumn(E, E.getPosition(Begin));
      break;
    }
  }
  // Only the items move: what precedes them ("only" and ":") is laid out
  // as any code is.
  bool InItems = false;
  for (const AlignmentToken &Token : Tokens) {
    if (!InItems) {
      InItems = Token.type == ":";
      continue;
    }
    if (Token.type == "comment" || Token.type == "&")
      continue;
    uint64_t Begin = getNodeByteRange(Token.node).first;
    uint64_t LineStart = E.getLineStart(E.getPosition(Begin).line);
    if (LineStart == 0 || LineStart > Begin ||
        !Text.slice(LineStart, Begin).trim(" \t").empty())
      continue;
    // The line continues a statement: the code line before it ends with
    // "&" (a comment after the mark aside).
    EditedLineIndentation Indent = getEditedLineIndentation(E, Begin);
    if (!Indent.continued)
      continue;
    std::optional<LineWrapper> Wrapper = LineWrapper::create(
        PieceKind::Code, Text.slice(Begin, getNodeByteRange(Token.node).second),
        Begin, E, Column);
    if (!Wrapper)
      continue;
    std::string Start = Wrapper->continuationLineStart(false);
    if (Start.find_first_not_of(' ') != std::string::npos ||
        Text.slice(LineStart, Begin) == Start)
      continue;
    EditTransaction(E, EditKind::ContinuationLine, E.getPosition(LineStart))
        .replace(LineStart, Begin, Start);
  }
}

void AlignmentVisitor::search(TSNode Root, Editor &E) {
  if (Tokens.empty())
    return;
  // An assignment whose tokens all end within the limit costs nothing as
  // it stands: keeping every token is the search's answer, with no edit.
  if (fitsAsItIs(Root, E))
    return;
  // The models live through one search: they read the editor's edits.
  Model.emplace(E);
  AheadModel.emplace(E);
  SplitModel.reset();
  RangeBegin = getNodeByteRange(Tokens.front().node).first;
  RangeEnd = getNodeByteRange(Tokens.back().node).second;
  UseItems = getNodeType(Root) == "included_items";

  // An entry is a state, or a break before a token that is not tried yet
  // (no state): most are never taken from the queue, and trying one costs
  // more than the rest of an expansion. Its cost is then a bound, which the
  // state's cost, once the break is tried, does not undercut.
  struct Entry {
    Cost cost;
    uint64_t sequence;
    const AlignmentState *state;
    /// For a break not tried yet: the state it follows and that one's cost.
    const AlignmentState *from;
    Cost before;
    bool operator>(const Entry &O) const {
      return std::tie(cost, sequence) > std::tie(O.cost, O.sequence);
    }
  };
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> Queue;
  DenseSet<StateKey, StateKeyInfo> Visited;
  uint64_t Counter = 0;
  auto Expand = [&](const AlignmentState *From, uint64_t Index, Cost Before) {
    rebuild(E, From, Index, *Model);
    ColumnsBefore Columns;
    for (unsigned How : {Keep, SplitWhereNeeded, BreakBefore}) {
      ++Counter;
      Cost Own = 0;
      // A break goes to the queue at the bound of its cost, untried.
      if (How == BreakBefore && From)
        if (std::optional<Cost> Bound =
                boundBreakCost(From, Index, Columns, *Model, Root)) {
          Queue.push({add(Before, *Bound), Counter, nullptr, From, Before});
          continue;
        }
      if (AlignmentState *S =
              makeState(E, Root, Index, How, From, *Model, Columns, Own))
        Queue.push({add(Before, Own), Counter, S, nullptr, 0});
    }
  };
  // Tries the break of \p Top; the entry of its state when that is the
  // least in the queue, none otherwise (it goes back to the queue, or the
  // break is impossible).
  auto TryBreak = [&](const Entry &Top) -> std::optional<Entry> {
    uint64_t Index = Top.from->index + 1;
    rebuild(E, Top.from, Index, *Model);
    ColumnsBefore Columns;
    Cost Own = 0;
    AlignmentState *S = makeState(E, Root, Index, BreakBefore, Top.from,
                                  *Model, Columns, Own);
    if (!S)
      return std::nullopt;
    Entry Tried{add(Top.before, Own), Top.sequence, S, nullptr, 0};
    assert(Tried.cost >= Top.cost && "a break costs less than its bound");
    // At its bound it is the least entry: it leaves the queue at once.
    if (Tried.cost == Top.cost)
      return Tried;
    Queue.push(Tried);
    return std::nullopt;
  };

  auto Apply = [&](const AlignmentState &Last) {
    SmallVector<const AlignmentState *, 16> Chain;
    for (const AlignmentState *At = Last.lastEdited; At;
         At = At->previous ? At->previous->lastEdited : nullptr)
      Chain.push_back(At);
    for (const AlignmentState *At : reverse(Chain))
      for (const TextEdit &Edit : At->delta)
        E.addEdit(Edit);
    if (getNodeType(Root) == "included_items")
      alignContinuedItems(E);
  };

  if (Tokens.size() > MaxSearchedTokens) {
    layOutGreedily(Root, E, Apply);
    finishSearch();
    return;
  }
  Expand(nullptr, 0, 0);
  const uint64_t Limit = std::max(
      StateLimit, std::min(MaxStates, StatesPerToken * Tokens.size()));
  bool Done = false;
  while (!Queue.empty() && Counter <= Limit) {
    Entry Top = Queue.top();
    Queue.pop();
    if (!Top.state) {
      std::optional<Entry> Tried = TryBreak(Top);
      if (!Tried)
        continue;
      Top = *Tried;
    }
    const AlignmentState &S = *Top.state;
    if (!S.token) {
      Apply(S);
      Done = true;
      break;
    }
    if (!Visited.insert(StateKey(S)).second)
      continue;
    Expand(&S, S.index + 1, Top.cost);
  }
  if (!Done)
    layOutGreedily(Root, E, Apply);
  finishSearch();
}

void AlignmentVisitor::finishSearch() {
  Arena.clear();
  Model.reset();
  AheadModel.reset();
  SplitModel.reset();
}

} // namespace

std::unique_ptr<RuleVisitor> createAlignmentVisitor() {
  return std::make_unique<AlignmentVisitor>();
}

} // namespace talvo::format

// The walk that fills a SyntaxTreeAnalysis: one pass over the tree that
// records the nesting depth of lines, the runs of blanks, the regions and
// the syntax errors.
#include "format/tree/SyntaxTreeAnalysis.h"

#include "format/style/StyleConfig.h"
#include "format/text/InlineBlanks.h"
#include "format/text/LineBreaks.h"
#include "format/tree/NestingClassification.h"
#include "format/tree/NodeRoles.h"
#include "format/tree/NodeSearch.h"
#include "format/tree/OperatorClassification.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/ADT/StringSet.h"
#include "llvm/Support/ErrorHandling.h"

using namespace llvm;

namespace talvo::format {
namespace {

/// The largest text whose nodes the analysis records for the rules' walk.
constexpr uint64_t MaxRecordedTextBytes = 512 * 1024;

class Analyzer {
public:
  /// \p Root: the root of the tree walked.
  Analyzer(TSNode Root, StringRef Text, const StyleConfig &Style,
           ArrayRef<uint64_t> ConvertedComments, SyntaxTreeAnalysis &Result)
      : Text(Text), Style(Style), ConvertedComments(ConvertedComments),
        Result(Result), TreeHasError(ts_node_has_error(Root)),
        Scratch(ts_tree_cursor_new(Root)) {
    // Lines as the written text counts them; the tree counts rows at "\n"
    // alone.
    LineStarts = findLineStarts(Text);
    // A name the style declares a macro names a macro's call too.
    for (const std::string &Name : Style.MacroIdentifiers)
      FunctionMacros.insert(Name);
  }
  Analyzer(const Analyzer &) = delete;
  Analyzer &operator=(const Analyzer &) = delete;
  ~Analyzer() { ts_tree_cursor_delete(&Scratch); }

  /// Whether the nodes are kept for the rules' walk.
  bool RecordNodes = true;
  /// Only the syntax errors are looked for.
  bool ErrorsOnly = false;

  /// \p Symbol: the node's public symbol; \p Leaf: it has no children.
  void enter(const TSNode &Node, TSSymbol Symbol, bool Leaf) {
    const NodeRoles &Roles = rolesOf(Symbol);
    StringRef Type = Roles.type;
    if (ErrorsOnly) {
      checkErrorsOnEntry(Node, Symbol, Type, Leaf);
      return;
    }
    if (Leaf) {
      // Most leaves have nothing to check in a tree without errors.
      if (TreeHasError || Roles.leaf != LeafRole::None)
        checkLeafErrors(Node, Roles);
      // The walk meets the leaves in text order: this one is the next leaf
      // of a run of blanks waiting for it.
      if (PendingWhitespace) {
        finishWhitespace(*PendingWhitespace, Node, Type);
        PendingWhitespace.reset();
      }
    }
    switch (Roles.visit) {
    case VisitRole::None:
      break;
    case VisitRole::Whitespace:
      classifyWhitespace(Node);
      break;
    case VisitRole::MacroDefinition:
      recordMacroDefinition(Node);
      break;
    case VisitRole::Call:
      visitCall(Node);
      break;
    case VisitRole::PreprocessorConstruct:
      visitPreprocessorConstruct(Node);
      break;
    case VisitRole::Name:
      visitName(Node);
      break;
    case VisitRole::StatementLabel:
      if (ts_node_is_named(Node))
        checkLabel(Node);
      break;
    }
    switch (Roles.region) {
    case RegionRole::None:
      break;
    case RegionRole::Comment:
      visitComment(Node);
      break;
    case RegionRole::ProgramUnit:
      if (ts_node_child_count(Node) > 0)
        Result.programUnitRanges.push_back(range(Node));
      break;
    case RegionRole::Hollerith:
      Result.hollerithRanges.push_back(range(Node));
      break;
    }
    if (Roles.mayBeOperator)
      recordOperatorSpaces(Node, Type);
    IndentType Kind = Roles.indent;
    // Most nodes have no part in the nesting.
    if (Kind != IndentType::None)
      recordDepth(Node, Type, Kind);
    if (Kind == IndentType::StatementLabel)
      ++LabelsSeen;
    if (Leaf) {
      PreviousLeafStart = getNodeStart(Node);
      PreviousLeafType = Type;
    }
    open(Node, Type, Leaf);
  }

  /// Walks the tree from \p Root, taking its nodes in batches: those the
  /// rules' walk reads are written where it reads them.
  void run(TSNode Root) {
    TalvoBatchWalk Walk;
    talvo_batch_walk_begin(&Walk, Root);
    VisitedNode Local[256];
    while (true) {
      // A syntax error found stops the recording: the nodes go.
      bool Record =
          RecordNodes && !ErrorsOnly && Result.syntaxErrors.empty();
      if (!Record && !Result.nodes.empty())
        Result.nodes = {};
      size_t Room = std::size(Local);
      VisitedNode *Batch = Record ? Result.nodes.reserve(Room) : Local;
      size_t Count = talvo_batch_walk_fill(&Walk, Batch, Room);
      if (Count == 0)
        break;
      if (Record)
        Result.nodes.commit(Count);
      const TSTree *Tree = Root.tree;
      for (const VisitedNode &Visited : ArrayRef(Batch, Count)) {
        leaveTo(Visited.depth);
        enter(getVisitedNode(Visited, Tree), Visited.symbol, Visited.leaf);
      }
    }
    leaveTo(0);
    talvo_batch_walk_end(&Walk);
  }

  /// Leaves the nodes entered that lie \p Depth or more deep.
  void leaveTo(uint32_t Depth) {
    while (LeafOpen || Ancestors.size() > Depth)
      leave();
  }

  /// \p Node is entered: it joins the ancestors of the nodes below it. No
  /// node comes below a leaf, whose leave comes next: it is only marked open.
  void open(TSNode Node, StringRef Type, bool Leaf) {
    if (Leaf) {
      LeafOpen = true;
      return;
    }
    Ancestors.push_back(Node);
    AncestorTypes.push_back(Type);
    LabelsAtEntry.push_back(LabelsSeen);
  }

  /// The checks of `enter` that find syntax errors, in its order, and the
  /// ancestors they read.
  void checkErrorsOnEntry(TSNode Node, TSSymbol Symbol, StringRef Type,
                          bool Leaf) {
    const NodeRoles &Roles = rolesOf(Symbol);
    if (Leaf)
      checkLeafErrors(Node, Roles);
    if (Roles.visit == VisitRole::StatementLabel && ts_node_is_named(Node))
      checkLabel(Node);
    open(Node, Type, Leaf);
  }

  /// The syntax checks of a leaf.
  void checkLeafErrors(TSNode Node, const NodeRoles &Roles) {
    checkError(Node);
    switch (Roles.leaf) {
    case LeafRole::None:
      break;
    case LeafRole::Continuation:
      checkContinuation(Node);
      break;
    case LeafRole::DirectiveWord:
      checkDirectiveLine(Node);
      // A directive that the parser could not read as one still starts its
      // line: the rules that move lines leave it where it stands.
      if (!Ancestors.empty() && getNodeType(Ancestors.back()) == "ERROR")
        Result.preprocessorRanges.push_back(range(Node));
      break;
    case LeafRole::Literal:
      checkLiteralLines(Node);
      break;
    }
  }

  /// Leaves the last node entered that is not left yet.
  void leave() {
    // A leaf has no children: an error among them is none to check.
    if (LeafOpen) {
      LeafOpen = false;
      return;
    }
    TSNode Node = Ancestors.pop_back_val();
    AncestorTypes.pop_back();
    LabelsAtEntry.pop_back();
    if (TreeHasError && ts_node_child_count(Node) != 0)
      checkError(Node);
  }

  std::vector<uint64_t> takeLineStarts() { return std::move(LineStarts); }

  void finish() {
    if (PendingWhitespace)
      finishWhitespace(*PendingWhitespace, std::nullopt, {});
    if (OffStart)
      Result.excludedRanges.push_back({*OffStart, Text.size()});
  }

private:
  static ByteRange range(TSNode Node) {
    auto [Begin, End] = getNodeByteRange(Node);
    return {Begin, End};
  }

  /// The walk asks about offsets near the one it asked about last: the line
  /// found last, the next one or the one before is tried before a binary
  /// search.
  size_t lineOf(uint64_t Offset) const {
    auto Holds = [&](size_t Line) {
      return LineStarts[Line] <= Offset &&
             (Line + 1 == LineStarts.size() || Offset < LineStarts[Line + 1]);
    };
    if (Holds(LastLine))
      return LastLine;
    if (LastLine + 1 < LineStarts.size() && Holds(LastLine + 1))
      return ++LastLine;
    // The leaf before a run of blanks may lie on the line before.
    if (LastLine > 0 && Holds(LastLine - 1))
      return --LastLine;
    LastLine = llvm::upper_bound(LineStarts, Offset) - LineStarts.begin() - 1;
    return LastLine;
  }
  uint64_t columnOf(uint64_t Offset) const {
    return Offset - LineStarts[lineOf(Offset)];
  }
  size_t startLine(TSNode Node) const {
    return lineOf(getNodeStart(Node));
  }
  size_t endLine(TSNode Node) const {
    return lineOf(getNodeByteRange(Node).second);
  }

  StringRef textOf(TSNode Node) const {
    auto [Begin, End] = getNodeByteRange(Node);
    return Text.slice(std::min<uint64_t>(Begin, Text.size()),
                      std::min<uint64_t>(End, Text.size()));
  }

  /// The leaves around a run of blanks come from the walk itself: asking
  /// the tree for a node's neighbours climbs from the root each time, which
  /// costs the square of the depth on a deeply nested expression.
  void classifyWhitespace(TSNode Node) {
    bool Fixed = Style.Language == StyleLanguage::FortranFixedForm;
    if (!PreviousLeafStart ||
        startLine(Node) > lineOf(*PreviousLeafStart) ||
        (Fixed && (PreviousLeafType == "&" ||
                   PreviousLeafType == "statement_label"))) {
      Result.whitespaceKinds.push_back(packWhitespaceKind(
          getNodeStart(Node), WhitespaceKind::Leading));
      return;
    }
    PendingWhitespace = Node;
  }

  /// \p NextType: the type of \p Next.
  void finishWhitespace(TSNode Node, std::optional<TSNode> Next,
                        StringRef NextType) {
    bool Fixed = Style.Language == StyleLanguage::FortranFixedForm;
    WhitespaceKind Kind = WhitespaceKind::Trailing;
    // The empty statement end at the end of the text follows no blank.
    if (Next && getNodeStart(*Next) >= Text.size())
      Next.reset();
    if (Next && endLine(*Next) <= endLine(Node))
      Kind = Fixed && NextType == "&"
                 ? WhitespaceKind::BeforeContinuation
                 : WhitespaceKind::Inner;
    Result.whitespaceKinds.push_back(
        packWhitespaceKind(getNodeStart(Node), Kind));
  }

  void recordMacroDefinition(TSNode Node) {
    static const TSFieldId NameField = getFieldId("name");
    TSNode Name = ts_node_child_by_field_id(Node, NameField);
    if (!ts_node_is_null(Name))
      FunctionMacros.insert(textOf(Name));
    visitPreprocessorConstruct(Node);
  }

  void visitCall(TSNode Node) {
    // Only a macro defined before the call, or one the style declares, can
    // name it: most files have none. A call that stands as a statement of
    // its own is a macro's whatever its name: a Fortran statement is never
    // a bare reference.
    if (standsAsStatement(Node))
      Result.preprocessorRanges.push_back(range(Node));
    else if (!FunctionMacros.empty())
      if (std::optional<TSNode> Callee =
              findChild(Node, {"identifier", "macro_identifier"});
          Callee && FunctionMacros.contains(textOf(*Callee)))
        Result.preprocessorRanges.push_back(range(Node));
    collectLineStarts(Node, {});
  }

  /// The call begins a statement: the action of an IF statement, or code
  /// that only blanks or a label precede on a line that continues no other
  /// (or that follows a ";").
  bool standsAsStatement(TSNode Node) const {
    if (!AncestorTypes.empty() && AncestorTypes.back() == "inline_if_statement")
      return true;
    uint64_t Begin = ts_node_start_byte(Node);
    // The searches look before the offset they are given.
    size_t At = Text.find_last_not_of(" \t0123456789", Begin);
    if (At == StringRef::npos)
      return true;
    if (Text[At] == ';')
      return true;
    if (Text[At] != '\n' && Text[At] != '\r')
      return false;
    // The line before ends its statement: no "&" at its end.
    size_t Previous = Text.find_last_not_of(" \t\r\n", At);
    return Previous == StringRef::npos || Text[Previous] != '&';
  }

  void visitName(TSNode Node) {
    if (llvm::is_contained(Style.MacroIdentifiers, textOf(Node)))
      Result.preprocessorRanges.push_back(range(Node));
  }

  void visitPreprocessorConstruct(TSNode Node) {
    static const TSFieldId ContentField = getFieldId("content");
    static const TSFieldId AlternativeField = getFieldId("alternative");
    TSNode Content = ts_node_child_by_field_id(Node, ContentField);
    TSNode Alternative = ts_node_child_by_field_id(Node, AlternativeField);
    SmallVector<TSNode, 4> Skipped;
    bool InBranch = false;
    forEachChild(Node, [&](TSNode Child) {
      if (getNodeType(Child) == "#endif") {
        Result.preprocessorRanges.push_back(range(Child));
        InBranch = false;
      } else if (ts_node_is_extra(Child)) {
        Skipped.push_back(Child);
      } else if (!InBranch && !ts_node_eq(Child, Content) &&
                 !ts_node_eq(Child, Alternative)) {
        Result.preprocessorRanges.push_back(range(Child));
      } else {
        Skipped.push_back(Child);
        InBranch = true;
      }
      return true;
    });
    collectLineStarts(Node, Skipped);
  }

  void collectLineStarts(TSNode Node, ArrayRef<TSNode> Skipped) {
    // The children lie within the node: on one line, none starts a line.
    auto [Begin, End] = getNodeByteRange(Node);
    if (lineOf(Begin) == lineOf(End))
      return;
    std::optional<size_t> Line;
    forEachChild(Node, [&](TSNode Child) {
      if (Line) {
        bool Skip = llvm::any_of(
            Skipped, [&](TSNode S) { return ts_node_eq(S, Child); });
        if (startLine(Child) != *Line && !Skip &&
            getNodeType(Child) != "#endif")
          Result.lineStartRanges.push_back(range(Child));
      }
      Line = endLine(Child);
      return true;
    });
  }

  /// What the walk does with the nodes of a symbol, found by its type name
  /// once per symbol.
  const NodeRoles &rolesOf(TSSymbol Symbol) {
    if (Symbol >= 0x8000) {
      Unlisted = classifyNodeRoles(getSymbolTypeName(Symbol));
      return Unlisted;
    }
    if (Symbol >= Roles.size())
      Roles.resize(Symbol + 1);
    std::optional<NodeRoles> &Known = Roles[Symbol];
    if (!Known)
      Known = classifyNodeRoles(getSymbolTypeName(Symbol));
    return *Known;
  }

  void recordOperatorSpaces(TSNode Node, StringRef Type) {
    std::optional<StringRef> Enclosing =
        findEnclosingNonParenthesizedType(AncestorTypes);
    if (!Enclosing)
      return;
    OperatorSpacing Spacing =
        Operators.classify(Type, *Enclosing, {Ancestors, AncestorTypes});
    auto [Begin, End] = getNodeByteRange(Node);
    if (Spacing.before == StringRef(" ") && Begin > 0 &&
        Begin <= Text.size() && Text[Begin - 1] == ' ')
      Result.operatorSpaceOffsets.push_back(Begin - 1);
    if (Spacing.after == StringRef(" ") && End + 1 < Text.size() &&
        Text[End] == ' ')
      Result.operatorSpaceOffsets.push_back(End);
  }

  void recordDepth(TSNode Node, StringRef Type, IndentType Kind) {
    // The previous sibling is a node of the parent entered before this one:
    // without a label entered since the parent, it is none.
    bool LabelBefore =
        LabelsAtEntry.empty() || LabelsAtEntry.back() != LabelsSeen;
    IndentAction Action = classifyIndentation(
        Node, Kind, Style, LabelBefore,
        Ancestors.empty() ? TSNode{} : Ancestors.back(), Scratch, [&] {
          // The tree's rows do not end at a lone "\r".
          return columnOf(ts_node_start_byte(Node)) == 0;
        });
    if (Action == IndentAction::None)
      return;
    if (Type == "do_label_statement")
      if (std::optional<TSNode> Label = findChild(
              Node, {"statement_label", "statement_label_reference"}))
        DoLabels.push_back(textOf(*Label));
    auto [Begin, End] = getNodeByteRange(Node);
    switch (Action) {
    case IndentAction::None:
      break;
    case IndentAction::OutdentLine: {
      // The statement that opens the clause, its continuation lines
      // included, stands one level out.
      uint64_t At = Begin + 1;
      if (std::optional<TSNode> Eos = findChild(Node, {"end_of_statement"}))
        At = std::max<uint64_t>(At, ts_node_start_byte(*Eos));
      addDepthChange(Begin, Depth == 0 ? 0 : Depth - 1);
      // The contains section of a main program without a program
      // statement, whose body stands at the outermost level: its
      // procedures are indented as in any other unit.
      if (Depth == 0 && Kind == IndentType::ContainsSection)
        Depth = 1;
      addDepthChange(At, Depth == 0 ? 1 : Depth);
      break;
    }
    case IndentAction::IndentAfter: {
      ++Depth;
      uint64_t At = Begin + 1;
      if (std::optional<TSNode> Eos = findChild(Node, {"end_of_statement"}))
        At = ts_node_start_byte(*Eos);
      else if (uint32_t N = ts_node_child_count(Node))
        At = ts_node_end_byte(ts_node_child(Node, N - 1));
      addDepthChange(At, Depth);
      break;
    }
    case IndentAction::Outdent:
      Depth = Depth == 0 ? 0 : Depth - 1;
      addDepthChange(Begin, Depth);
      break;
    case IndentAction::CloseDoLabels:
      closeDoLabels(Node, Type, Begin);
      break;
    case IndentAction::KeepUnindented: {
      // A comment line among the continuation lines of a statement that
      // opens a block comes before the block's depth starts: the lines
      // after it go on at the depth they had before it.
      uint64_t After = Result.getDepthAt(End);
      addDepthChange(Begin, 0);
      addDepthChange(End, After);
      break;
    }
    }
  }

  /// Changes are met in text order but for those inside a statement whose
  /// own change lies at its end: they go before it, as lookups need them
  /// sorted.
  void addDepthChange(uint64_t Offset, uint64_t NewDepth) {
    auto &Changes = Result.depthChanges;
    if (Changes.empty() || Changes.back().offset <= Offset) {
      Changes.push_back({Offset, NewDepth});
      return;
    }
    auto At = llvm::upper_bound(
        Changes, Offset,
        [](uint64_t O, const DepthChange &C) { return O < C.offset; });
    Changes.insert(At, {Offset, NewDepth});
  }

  void closeDoLabels(TSNode Node, StringRef Type, uint64_t Begin) {
    if (DoLabels.empty() ||
        (!AncestorTypes.empty() &&
         AncestorTypes.back() == "statement_label_reference"))
      return;
    std::optional<TSNode> Label = Node;
    if (Type == "end_do_label_statement")
      Label = findChild(Node, {"statement_label", "statement_label_reference"});
    if (!Label || getNodeType(*Label) != "statement_label")
      return;
    auto It = llvm::find(DoLabels, textOf(*Label));
    if (It == DoLabels.end())
      return;
    uint64_t Closed = DoLabels.end() - It;
    DoLabels.erase(It, DoLabels.end());
    Depth = Depth < Closed ? 0 : Depth - Closed;
    addDepthChange(Begin, Depth);
  }

  /// An error node, a missing token, or a leaf with a missing token among
  /// its hidden parts (a name made of a keyword pattern that the parse
  /// inserted, which has no text).
  void checkError(TSNode Node) {
    // Errors and missing tokens count in the error cost of every node above
    // them: a tree whose root has none has none anywhere.
    if (!TreeHasError)
      return;
    if (!ts_node_is_error(Node) && !ts_node_is_missing(Node) &&
        !(ts_node_child_count(Node) == 0 && ts_node_has_error(Node)))
      return;
    auto [Begin, End] = getNodeByteRange(Node);
    Result.syntaxErrors.push_back(
        {Begin, End, SyntaxErrorKind::UnexpectedConstruct});
  }

  /// A statement label is one to five digits, not all zero; in fixed form
  /// it stands in columns 1 to 5.
  void checkLabel(TSNode Node) {
    StringRef Label = textOf(Node);
    bool Valid = !Label.empty() && Label.size() <= 5 &&
                 Label.find_first_not_of('0') != StringRef::npos;
    if (Style.Language == StyleLanguage::FortranFixedForm &&
        columnOf(ts_node_end_byte(Node)) > 5)
      Valid = false;
    // The statement it labels starts on its line. The label is entered
    // before it joins the ancestors: the last of them is its parent.
    std::optional<TSNode> Next = findNextSolidSibling(
        Node, Ancestors.empty() ? TSNode{} : Ancestors.back(), Scratch);
    if (Next && startLine(*Next) != endLine(Node))
      Valid = false;
    if (!Valid)
      Result.syntaxErrors.push_back(
          {ts_node_start_byte(Node), ts_node_end_byte(Node),
           SyntaxErrorKind::UnexpectedConstruct});
  }

  /// A directive stands on lines of its own: it starts its line, and a
  /// line end (a lone "\r" too) ends it unless a "\" continues it.
  void checkDirectiveLine(TSNode Word) {
    uint64_t Begin = ts_node_start_byte(Word);
    size_t Line = lineOf(Begin);
    bool Valid = Text.slice(LineStarts[Line], Begin).trim(InlineBlanks).empty();
    std::optional<uint64_t> DirectiveEnd;
    if (Valid && !Ancestors.empty()) {
      StringRef Type = getNodeType(Ancestors.back());
      if (isOneOf(Type, {"preproc_include", "preproc_def",
                         "preproc_function_def", "preproc_call"})) {
        DirectiveEnd = Begin + textOf(Ancestors.back()).rtrim("\r\n").size();
      } else if (isOneOf(Type, {"preproc_ifdef", "preproc_elifdef",
                                "preproc_if", "preproc_elif"})) {
        // A conditional's name or condition: the directive's line ends
        // after it. One the grammar finds on a later line ("#ifdef" alone,
        // which the preprocessor rejects) is none.
        static const TSFieldId NameField = getFieldId("name");
        static const TSFieldId ConditionField = getFieldId("condition");
        TSNode Operand = ts_node_child_by_field_id(Ancestors.back(), NameField);
        if (ts_node_is_null(Operand))
          Operand = ts_node_child_by_field_id(Ancestors.back(), ConditionField);
        if (!ts_node_is_null(Operand))
          DirectiveEnd = ts_node_end_byte(Operand);
      }
    }
    if (DirectiveEnd) {
      size_t Last = lineOf(*DirectiveEnd);
      for (size_t L = Line + 1; L <= Last && Valid; ++L)
        Valid = Text.slice(LineStarts[L - 1], LineStarts[L])
                    .rtrim("\r\n")
                    .ends_with("\\");
    }
    if (!Valid)
      Result.syntaxErrors.push_back({Begin, ts_node_end_byte(Word),
                                     SyntaxErrorKind::UnexpectedConstruct});
  }

  /// A character literal goes on over a line end only after the "&" that
  /// continues it. The grammar takes in a lone "\r" as a character, but
  /// the lines are counted, wrapped and given their line ends with it as a
  /// line end, as it is everywhere else: the literal is not closed on its
  /// line.
  void checkLiteralLines(TSNode Node) {
    auto [Begin, End] = getNodeByteRange(Node);
    StringRef Literal = Text.slice(Begin, End);
    for (size_t At = Literal.find('\r'); At != StringRef::npos;
         At = Literal.find('\r', At + 1))
      if (!Literal.take_front(At).rtrim(" \t\r\n").ends_with("&")) {
        Result.syntaxErrors.push_back(
            {Begin + At, Begin + At + 1, SyntaxErrorKind::UnexpectedConstruct});
        return;
      }
  }

  /// The continuation marks come in pairs: the "&" that ends a line, then
  /// the start of the continued line (a leading "&", or an empty token).
  /// A line that goes on after its "&" is no continued line; conditions of
  /// preprocessor lines, whose "&&" the grammar reads as such a pair, aside.
  void checkContinuation(TSNode Node) {
    uint64_t Begin = ts_node_start_byte(Node);
    StringRef Before = Text.take_front(std::min<uint64_t>(Begin, Text.size()));
    Before = Before.drop_front(
        std::min(Before.find_last_of("\r\n") + 1, Before.size()));
    if (Before.ltrim(" \t").starts_with("#"))
      return;
    if (!PendingMark) {
      PendingMark = Node;
      return;
    }
    if (startLine(Node) == endLine(*PendingMark)) {
      auto [MarkBegin, MarkEnd] = getNodeByteRange(*PendingMark);
      Result.syntaxErrors.push_back(
          {MarkBegin, MarkEnd, SyntaxErrorKind::UnexpectedConstruct});
    }
    PendingMark.reset();
  }

  void visitComment(TSNode Node) {
    auto [Begin, End] = getNodeByteRange(Node);
    StringRef Comment = Text.slice(Begin, End);
    constexpr StringLiteral Directive = "! talvo format ";
    if (Comment.starts_with_insensitive(Directive)) {
      StringRef Rest = Comment.drop_front(Directive.size()).trim(" \t\n\v\f\r");
      if (Rest == "off" && !OffStart) {
        OffStart = Begin;
      } else if (Rest == "on" && OffStart) {
        Result.excludedRanges.push_back({*OffStart, End});
        OffStart.reset();
      }
      return;
    }
    if (llvm::is_contained(ConvertedComments, Begin))
      Result.excludedRanges.push_back({Begin, End});
  }

  StringRef Text;
  const StyleConfig &Style;
  ArrayRef<uint64_t> ConvertedComments;
  SyntaxTreeAnalysis &Result;
  OperatorClassifier Operators{Style};
  std::optional<uint64_t> OffStart;
  SmallVector<TSNode, 20> Ancestors;
  std::vector<uint64_t> LineStarts;
  /// The line `lineOf` found last.
  mutable size_t LastLine = 0;
  /// The types of `Ancestors`.
  SmallVector<StringRef, 20> AncestorTypes;
  /// The statement labels entered so far, and their number when each of
  /// `Ancestors` was entered.
  uint64_t LabelsSeen = 0;
  SmallVector<uint64_t, 20> LabelsAtEntry;
  /// The roles of each symbol met, by symbol, and of the last node of a
  /// symbol outside the table.
  std::vector<std::optional<NodeRoles>> Roles;
  NodeRoles Unlisted;
  /// The leaf entered last is not left yet.
  bool LeafOpen = false;
  /// Where the leaf entered last starts, and its type.
  std::optional<uint64_t> PreviousLeafStart;
  StringRef PreviousLeafType;
  /// The "&" that ended a line, waiting for the start of the next.
  std::optional<TSNode> PendingMark;
  /// A run of blanks that waits for the leaf after it.
  std::optional<TSNode> PendingWhitespace;
  llvm::StringSet<> FunctionMacros;
  SmallVector<StringRef, 4> DoLabels;
  /// Some node of the tree is an error or a missing token.
  bool TreeHasError;
  /// A cursor for searches among a node's siblings, kept for its memory.
  TSTreeCursor Scratch;
  uint64_t Depth = 0;
};

} // namespace


/// A free-form file whose first code line starts with "&" continues no
/// statement (compilers reject it, or warn when the "&" stands alone): the
/// line would be indented as a continuation by one run and not by the next.
void checkLeadingContinuation(StringRef Text, const StyleConfig &Style,
                              SyntaxTreeAnalysis &Result) {
  if (Style.Language == StyleLanguage::FortranFixedForm)
    return;
  uint64_t LineStart = 0;
  while (LineStart < Text.size()) {
    size_t LineEnd = std::min(findLineBreak(Text, LineStart), Text.size());
    StringRef Line = Text.slice(LineStart, LineEnd);
    // Semicolons that begin a line end no statement and go when the file
    // is formatted: a line of nothing else is no code line.
    size_t First = Line.find_first_not_of(InlineBlanks);
    while (First != StringRef::npos && Line[First] == ';')
      First = Line.find_first_not_of(InlineBlanks, First + 1);
    if (First != StringRef::npos) {
      if (Line[First] == '&')
        Result.syntaxErrors.push_back({LineStart + First, LineStart + First + 1,
                                       SyntaxErrorKind::UnexpectedConstruct});
      // Comment and directive lines come before the first code line.
      if (Line[First] != '!' && Line[First] != '#')
        return;
    }
    LineStart = LineEnd + 1;
  }
}

SyntaxTreeAnalysis analyzeSyntaxTree(TSTree *Tree, const StyleConfig &Style,
                                     StringRef Text,
                                     ArrayRef<uint64_t> ConvertedComments,
                                     ArrayRef<SyntaxError> SeedErrors,
                                     AnalysisDepth Depth) {
  SyntaxTreeAnalysis Result;
  Result.text = Text;
  Result.syntaxErrors.append(SeedErrors.begin(), SeedErrors.end());
  Analyzer Walk(ts_tree_root_node(Tree), Text, Style, ConvertedComments,
                Result);
  // A record per node adds a fourth to the memory of the tree, which holds
  // about 50 bytes per byte of text: the rules walk a large file's tree
  // again instead.
  Walk.ErrorsOnly = Depth == AnalysisDepth::SyntaxErrorsOnly ||
                    (Depth == AnalysisDepth::FullWithoutErrors &&
                     ts_node_has_error(ts_tree_root_node(Tree)));
  Walk.RecordNodes = !Walk.ErrorsOnly && Text.size() <= MaxRecordedTextBytes;
  // A run of blanks follows nearly every other token: the kinds are
  // reserved once rather than copied as they grow.
  if (!Walk.ErrorsOnly)
    Result.whitespaceKinds.reserve(Text.size() / 6);
  Walk.run(ts_tree_root_node(Tree));
  Walk.finish();
  Result.lineStarts = Walk.takeLineStarts();
  // The walk meets the runs of blanks in text order; a run classified
  // twice keeps its last kind.
  auto &Kinds = Result.whitespaceKinds;
  auto ByOffset = [](uint64_t L, uint64_t R) {
    return getWhitespaceOffset(L) < getWhitespaceOffset(R);
  };
  if (!std::is_sorted(Kinds.begin(), Kinds.end(), ByOffset))
    std::stable_sort(Kinds.begin(), Kinds.end(), ByOffset);
  size_t Kept = 0;
  for (size_t I = 0; I < Kinds.size(); ++I) {
    if (Kept > 0 &&
        getWhitespaceOffset(Kinds[Kept - 1]) == getWhitespaceOffset(Kinds[I]))
      Kinds[Kept - 1] = Kinds[I];
    else
      Kinds[Kept++] = Kinds[I];
  }
  Kinds.resize(Kept);
  Result.preprocessorIndex.assign(Result.preprocessorRanges);
  Result.lineStartIndex.assign(Result.lineStartRanges);
  checkLeadingContinuation(Text, Style, Result);
  if (!Result.syntaxErrors.empty())
    Result.nodes = {};
  return Result;
}

} // namespace talvo::format


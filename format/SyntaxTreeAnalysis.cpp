#include "format/InlineBlanks.h"
#include "format/SyntaxTreeAnalysis.h"

#include "format/NodeSearch.h"
#include "format/OperatorClassification.h"
#include "format/StyleConfig.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/ADT/StringSet.h"
#include "llvm/Support/ErrorHandling.h"

using namespace llvm;

namespace talvo::format {

void RangeIndex::assign(ArrayRef<ByteRange> Ranges) {
  std::vector<ByteRange> Sorted(Ranges.begin(), Ranges.end());
  llvm::sort(Sorted, [](const ByteRange &L, const ByteRange &R) {
    return L.begin < R.begin;
  });
  Begins.clear();
  MaxEnds.clear();
  for (const ByteRange &Range : Sorted) {
    Begins.push_back(Range.begin);
    MaxEnds.push_back(MaxEnds.empty() ? Range.end
                                      : std::max(MaxEnds.back(), Range.end));
  }
}

bool RangeIndex::anyContains(uint64_t Begin, uint64_t End) const {
  size_t Count = llvm::upper_bound(Begins, Begin) - Begins.begin();
  return Count > 0 && MaxEnds[Count - 1] >= End;
}

bool SyntaxTreeAnalysis::isInScope(uint64_t Begin, uint64_t End) const {
  auto Contains = [&](const ByteRange &R) { return R.contains(Begin, End); };
  if (!includedRanges.empty() && llvm::none_of(includedRanges, Contains))
    return false;
  if (excludedIndex.size() == excludedRanges.size())
    return !excludedIndex.anyContains(Begin, End);
  return llvm::none_of(excludedRanges, Contains);
}

bool SyntaxTreeAnalysis::isInBlankOrCommentRegion(uint64_t Offset) const {
  // The units come in document order, so their begins ascend: a gap that
  // ends before the offset is passed over by a binary search, and past the
  // first gap that ends at or after it only a gap after a unit that begins
  // at the offset can still start early enough.
  size_t First = std::max<size_t>(
      1, llvm::partition_point(programUnitRanges, [&](const ByteRange &R) {
           return R.begin < Offset;
         }) - programUnitRanges.begin());
  for (size_t I = First; I < programUnitRanges.size(); ++I) {
    uint64_t Begin = programUnitRanges[I - 1].end;
    uint64_t End = programUnitRanges[I].begin;
    if (I > First && programUnitRanges[I - 1].begin > Offset)
      break;
    if (Offset < Begin || Offset > End || End < Begin)
      continue;
    SmallVector<StringRef, 8> Lines;
    text.slice(Begin, End).split(Lines, '\n');
    bool OnlyBlankOrComment = llvm::all_of(Lines, [](StringRef Line) {
      // A lone carriage return also ends a line.
      SmallVector<StringRef, 2> Parts;
      Line.split(Parts, '\r');
      return llvm::all_of(Parts, [](StringRef Part) {
        Part = Part.trim(" \t\n\v\f\r");
        return Part.empty() || Part.starts_with("!");
      });
    });
    if (OnlyBlankOrComment)
      return true;
  }
  return false;
}

std::vector<uint64_t> findLineStarts(StringRef Text) {
  std::vector<uint64_t> Starts{0};
  for (size_t I = 0, N = Text.size(); I < N; ++I) {
    char C = Text[I];
    if (C != '\n' && C != '\r')
      continue;
    if (I + 1 < N && (Text[I + 1] == '\n' || Text[I + 1] == '\r') &&
        Text[I + 1] != C)
      ++I;
    Starts.push_back(I + 1);
  }
  return Starts;
}

std::optional<uint64_t>
SyntaxTreeAnalysis::findOffsetInRange(ByteRange Range) const {
  auto It = llvm::lower_bound(operatorSpaceOffsets, Range.begin);
  if (It == operatorSpaceOffsets.end() || *It > Range.end)
    return std::nullopt;
  return *It;
}

uint64_t SyntaxTreeAnalysis::getDepthAt(uint64_t Offset) const {
  auto It = llvm::lower_bound(depthChanges, Offset,
                              [](const DepthChange &C, uint64_t O) {
                                return C.offset < O;
                              });
  if (It != depthChanges.end() && It->offset == Offset)
    return It->depth;
  if (It == depthChanges.begin())
    return 0;
  return std::prev(It)->depth;
}

std::optional<WhitespaceKind>
SyntaxTreeAnalysis::getWhitespaceKind(uint64_t Offset) const {
  auto It = llvm::partition_point(
      whitespaceKinds, [&](const auto &Entry) { return Entry.first < Offset; });
  if (It == whitespaceKinds.end() || It->first != Offset)
    return std::nullopt;
  return It->second;
}

namespace {

bool isOneOf(StringRef Type, std::initializer_list<StringLiteral> Types) {
  return llvm::is_contained(Types, Type);
}

/// Calls \p Call on the children of \p Node in order until it answers
/// false. A cursor steps from child to child; asking for each by index
/// walks the children from the first each time.
template <typename Fn> void forEachChild(TSNode Node, Fn &&Call) {
  TSTreeCursor Cursor = ts_tree_cursor_new(Node);
  if (ts_tree_cursor_goto_first_child(&Cursor))
    do {
      if (!Call(ts_tree_cursor_current_node(&Cursor)))
        break;
    } while (ts_tree_cursor_goto_next_sibling(&Cursor));
  ts_tree_cursor_delete(&Cursor);
}

/// The first child of one of the given types.
std::optional<TSNode> findChild(TSNode Node,
                                std::initializer_list<StringLiteral> Types) {
  std::optional<TSNode> Found;
  forEachChild(Node, [&](TSNode Child) {
    if (isOneOf(getNodeType(Child), Types))
      Found = Child;
    return !Found;
  });
  return Found;
}

enum class IndentAction {
  None,
  OutdentLine,
  IndentAfter,
  Outdent,
  CloseDoLabels,
  KeepUnindented
};

/// What a node type stands for in the nesting, by its name alone.
enum class IndentType : uint8_t {
  None,
  ProgramUnitStatement,
  ContainsSection,
  EndProgramUnit,
  EndDoLabel,
  StatementLabel,
  Clause,
  EndBranchingConstruct,
  EndConstruct,
  Comment,
  Opening,
};

IndentType classifyIndentType(StringRef Type) {
  using T = IndentType;
  if (isOneOf(Type, {"program_statement", "module_statement",
                     "submodule_statement", "subroutine_statement",
                     "module_procedure_statement", "function_statement",
                     "derived_type_statement"}))
    return T::ProgramUnitStatement;
  if (isOneOf(Type, {"internal_procedures", "derived_type_procedures"}))
    return T::ContainsSection;
  if (isOneOf(Type, {"end_program_statement", "end_module_statement",
                     "end_submodule_statement", "end_subroutine_statement",
                     "end_module_procedure_statement", "end_function_statement",
                     "end_type_statement"}))
    return T::EndProgramUnit;
  if (Type == "end_do_label_statement")
    return T::EndDoLabel;
  if (Type == "statement_label")
    return T::StatementLabel;
  if (isOneOf(Type, {"else_clause", "elseif_clause", "case_statement",
                     "type_statement", "rank_statement"}))
    return T::Clause;
  if (isOneOf(Type, {"end_do_loop_statement", "end_if_statement",
                     "end_select_statement"}))
    return T::EndBranchingConstruct;
  if (isOneOf(Type, {"end_associate_statement", "end_block_construct_statement",
                     "end_block_data_statement",
                     "end_coarray_critical_statement",
                     "end_coarray_team_statement", "end_enum_statement",
                     "end_enumeration_type_statement", "end_forall_statement",
                     "end_interface_statement", "end_where_statement"}))
    return T::EndConstruct;
  if (Type == "comment")
    return T::Comment;
  if (isOneOf(Type, {"associate_statement", "block_construct",
                     "block_data_statement", "block_forall_statement",
                     "block_if_statement", "block_where_statement",
                     "coarray_critical_statement", "coarray_team_statement",
                     "do_label_statement", "do_loop", "enum_statement",
                     "enumeration_type_statement", "interface_statement",
                     "select_case_statement", "select_rank_statement",
                     "select_type_statement"}))
    return T::Opening;
  return T::None;
}

/// The first sibling after \p Node that is not whitespace, found by
/// stepping a copy of the walk's cursor \p Cursor, which stands on the node,
/// instead of scanning the parent's children from the first. The tree's own
/// search passes over siblings that end no later than the node (or the
/// blanks) before them: on meeting such an empty node, the tree is asked.
std::optional<TSNode> findNextSolidSibling(TSNode Node,
                                           const TSTreeCursor &Cursor) {
  uint32_t Threshold = ts_node_end_byte(Node);
  if (Threshold <= ts_node_start_byte(Node))
    return findNextNonWhitespaceSibling(Node);
  TSTreeCursor Copy = ts_tree_cursor_copy(&Cursor);
  std::optional<TSNode> Found;
  bool Exact = true;
  while (ts_tree_cursor_goto_next_sibling(&Copy)) {
    TSNode Sibling = ts_tree_cursor_current_node(&Copy);
    uint32_t End = ts_node_end_byte(Sibling);
    if (End <= Threshold) {
      Exact = false;
      break;
    }
    if (getNodeType(Sibling) != "whitespace") {
      Found = Sibling;
      break;
    }
    Threshold = End;
  }
  ts_tree_cursor_delete(&Copy);
  if (!Exact)
    return findNextNonWhitespaceSibling(Node);
  return Found;
}

/// \p LabelBefore: a statement label may stand among the nodes of the
/// parent before \p Node. \p Cursor: the walk's, on \p Node.
IndentAction classifyIndentation(TSNode Node, IndentType Kind,
                                 const StyleConfig &Style, bool LabelBefore,
                                 const TSTreeCursor &Cursor) {
  using A = IndentAction;
  using T = IndentType;
  ContainsIndentation Contains = Style.IndentExceptions.Contains;
  switch (Kind) {
  case T::None:
    return A::None;
  case T::ProgramUnitStatement:
    return Contains == ContainsIndentation::DoNotIndent ? A::None
                                                        : A::IndentAfter;
  case T::ContainsSection:
    return Contains == ContainsIndentation::IndentBeforeAndAfter
               ? A::OutdentLine
               : A::Outdent;
  case T::EndProgramUnit:
    switch (Contains) {
    case ContainsIndentation::IndentBeforeAndAfter:
      return A::Outdent;
    case ContainsIndentation::IndentBefore: {
      TSNode Parent = ts_node_parent(Node);
      bool HasContains =
          !ts_node_is_null(Parent) &&
          findChild(Parent, {"internal_procedures", "derived_type_procedures"});
      return HasContains ? A::None : A::Outdent;
    }
    case ContainsIndentation::DoNotIndent:
      return A::None;
    }
    return A::None;
  case T::EndDoLabel:
    return A::CloseDoLabels;
  case T::StatementLabel: {
    std::optional<TSNode> Next = findNextSolidSibling(Node, Cursor);
    if (Next && isOneOf(getNodeType(*Next),
                        {"end_do_loop_statement", "end_if_statement",
                         "end_select_statement"}))
      return A::Outdent;
    return A::CloseDoLabels;
  }
  case T::Clause:
    return A::OutdentLine;
  case T::EndBranchingConstruct: {
    if (!LabelBefore)
      return A::Outdent;
    std::optional<TSNode> Prev = findPrevNonWhitespaceSibling(Node);
    return Prev && getNodeType(*Prev) == "statement_label" ? A::None
                                                           : A::Outdent;
  }
  case T::EndConstruct:
    return A::Outdent;
  case T::Comment:
    switch (Style.IndentExceptions.Comments) {
    case CommentIndentation::Indent:
      return A::None;
    case CommentIndentation::DoNotIndent:
      return A::KeepUnindented;
    case CommentIndentation::IndentIfAlreadyIndented:
      return ts_node_start_point(Node).column == 0 ? A::KeepUnindented
                                                   : A::None;
    }
    return A::None;
  case T::Opening:
    return A::IndentAfter;
  }
  return A::None;
}

/// The node types whose text is one user-chosen name.
bool isNameType(StringRef Type) {
  return isOneOf(Type, {"name", "identifier", "local_name", "type_name",
                        "procedure_interface", "type_member", "label",
                        "block_label", "implicit_range_letter"});
}

/// The largest text whose nodes the analysis records for the rules' walk.
constexpr uint64_t MaxRecordedTextBytes = 512 * 1024;

class Analyzer {
public:
  Analyzer(StringRef Text, const StyleConfig &Style,
           ArrayRef<uint64_t> ConvertedComments, SyntaxTreeAnalysis &Result)
      : Text(Text), Style(Style), ConvertedComments(ConvertedComments),
        Result(Result) {
    // Lines as the written text counts them; the tree counts rows at "\n"
    // alone.
    LineStarts = findLineStarts(Text);
  }

  /// Whether the nodes are kept for the rules' walk.
  bool RecordNodes = true;

  /// \p Cursor: the walk's, standing on \p Node.
  void enter(TSNode Node, const TSTreeCursor &Cursor) {
    auto [Symbol, Type] = getNodeSymbolAndType(Node);
    bool Leaf = ts_node_child_count(Node) == 0;
    if (Result.syntaxErrors.empty() && RecordNodes)
      Result.nodes.push_back(
          {Node, static_cast<uint32_t>(Ancestors.size()), Symbol, Leaf});
    else if (!Result.nodes.empty())
      Result.nodes = {};
    if (Leaf) {
      checkError(Node);
      if (Type == "&")
        checkContinuation(Node);
      else if (Type.starts_with("#") || Type == "preproc_directive")
        checkDirectiveLine(Node);
      // The walk meets the leaves in text order: this one is the next leaf
      // of a run of blanks waiting for it.
      if (PendingWhitespace) {
        finishWhitespace(*PendingWhitespace, Node);
        PendingWhitespace.reset();
      }
    }
    if (Type == "whitespace")
      classifyWhitespace(Node);
    else if (Type == "preproc_function_def")
      recordMacroDefinition(Node);
    else if (Type == "call_expression")
      visitCall(Node);
    else if (Type.starts_with("preproc_"))
      visitPreprocessorConstruct(Node);
    else if (isNameType(Type))
      visitName(Node);
    else if (Type == "statement_label" && ts_node_is_named(Node))
      checkLabel(Node);
    else if (Type == "assignment_statement")
      checkAssignedVariable(Node);
    if (Type == "comment") {
      visitComment(Node);
    } else if (isOneOf(Type, {"subroutine", "function", "module_procedure",
                              "program", "interface"})) {
      if (ts_node_child_count(Node) > 0)
        Result.programUnitRanges.push_back(range(Node));
    } else if (Type == "hollerith_constant") {
      Result.hollerithRanges.push_back(range(Node));
    }
    recordOperatorSpaces(Node, Type);
    IndentType Kind = indentTypeOf(Symbol, Type);
    recordDepth(Node, Type, Kind, Cursor);
    if (Kind == IndentType::StatementLabel)
      ++LabelsSeen;
    Ancestors.push_back(Node);
    AncestorTypes.push_back(Type);
    LabelsAtEntry.push_back(LabelsSeen);
    if (Leaf)
      PreviousLeaf = Node;
  }

  void leave(TSNode Node) {
    Ancestors.pop_back();
    AncestorTypes.pop_back();
    LabelsAtEntry.pop_back();
    if (ts_node_child_count(Node) != 0)
      checkError(Node);
  }

  void finish() {
    if (PendingWhitespace)
      finishWhitespace(*PendingWhitespace, std::nullopt);
    if (OffStart)
      Result.excludedRanges.push_back({*OffStart, Text.size()});
  }

private:
  static ByteRange range(TSNode Node) {
    auto [Begin, End] = getNodeByteRange(Node);
    return {Begin, End};
  }

  size_t lineOf(uint64_t Offset) const {
    return llvm::upper_bound(LineStarts, Offset) - LineStarts.begin() - 1;
  }
  uint64_t columnOf(uint64_t Offset) const {
    return Offset - LineStarts[lineOf(Offset)];
  }
  size_t startLine(TSNode Node) const {
    return lineOf(ts_node_start_byte(Node));
  }
  size_t endLine(TSNode Node) const { return lineOf(ts_node_end_byte(Node)); }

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
    const std::optional<TSNode> &Prev = PreviousLeaf;
    if (!Prev || startLine(Node) > startLine(*Prev) ||
        (Fixed && (getNodeType(*Prev) == "&" ||
                   getNodeType(*Prev) == "statement_label"))) {
      Result.whitespaceKinds.push_back(
          {ts_node_start_byte(Node), WhitespaceKind::Leading});
      return;
    }
    PendingWhitespace = Node;
  }

  void finishWhitespace(TSNode Node, std::optional<TSNode> Next) {
    bool Fixed = Style.Language == StyleLanguage::FortranFixedForm;
    WhitespaceKind Kind = WhitespaceKind::Trailing;
    // The empty statement end at the end of the text follows no blank.
    if (Next && ts_node_start_byte(*Next) >= Text.size())
      Next.reset();
    if (Next && endLine(*Next) <= endLine(Node))
      Kind = Fixed && getNodeType(*Next) == "&"
                 ? WhitespaceKind::BeforeContinuation
                 : WhitespaceKind::Inner;
    Result.whitespaceKinds.push_back({ts_node_start_byte(Node), Kind});
  }

  void recordMacroDefinition(TSNode Node) {
    static const TSFieldId NameField = getFieldId("name");
    TSNode Name = ts_node_child_by_field_id(Node, NameField);
    if (!ts_node_is_null(Name))
      FunctionMacros.insert(textOf(Name));
    visitPreprocessorConstruct(Node);
  }

  void visitCall(TSNode Node) {
    if (std::optional<TSNode> Callee = findChild(Node, {"identifier"});
        Callee && FunctionMacros.contains(textOf(*Callee)))
      Result.preprocessorRanges.push_back(range(Node));
    collectLineStarts(Node, {});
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

  /// The indentation meaning of a type, found by name once per symbol.
  IndentType indentTypeOf(TSSymbol Symbol, StringRef Type) {
    constexpr uint8_t Unknown = 0xff;
    if (Symbol >= 0x8000)
      return classifyIndentType(Type);
    if (Symbol >= IndentTypes.size())
      IndentTypes.resize(Symbol + 1, Unknown);
    if (IndentTypes[Symbol] == Unknown)
      IndentTypes[Symbol] = static_cast<uint8_t>(classifyIndentType(Type));
    return static_cast<IndentType>(IndentTypes[Symbol]);
  }

  void recordOperatorSpaces(TSNode Node, StringRef Type) {
    std::optional<StringRef> Enclosing =
        findEnclosingNonParenthesizedType(AncestorTypes);
    if (!Enclosing)
      return;
    OperatorSpacing Spacing = classifyOperator(Type, *Enclosing, Style,
                                               {Ancestors, AncestorTypes});
    auto [Begin, End] = getNodeByteRange(Node);
    if (Spacing.before == StringRef(" ") && Begin > 0 &&
        Begin <= Text.size() && Text[Begin - 1] == ' ')
      Result.operatorSpaceOffsets.push_back(Begin - 1);
    if (Spacing.after == StringRef(" ") && End + 1 < Text.size() &&
        Text[End] == ' ')
      Result.operatorSpaceOffsets.push_back(End);
  }

  void recordDepth(TSNode Node, StringRef Type, IndentType Kind,
                   const TSTreeCursor &Cursor) {
    // The previous sibling is a node of the parent entered before this one:
    // without a label entered since the parent, it is none.
    bool LabelBefore =
        LabelsAtEntry.empty() || LabelsAtEntry.back() != LabelsSeen;
    IndentAction Action =
        classifyIndentation(Node, Kind, Style, LabelBefore, Cursor);
    if (Action == IndentAction::None)
      return;
    if (Type == "do_label_statement")
      if (std::optional<TSNode> Label = findChild(
              Node, {"statement_label", "statement_label_reference"}))
        DoLabels.push_back(textOf(*Label));
    auto [Begin, End] = getNodeByteRange(Node);
    auto &Changes = Result.depthChanges;
    switch (Action) {
    case IndentAction::None:
      break;
    case IndentAction::OutdentLine: {
      // The statement that opens the clause, its continuation lines
      // included, stands one level out.
      uint64_t At = Begin + 1;
      if (std::optional<TSNode> Eos = findChild(Node, {"end_of_statement"}))
        At = std::max<uint64_t>(At, ts_node_start_byte(*Eos));
      Changes.push_back({Begin, Depth == 0 ? 0 : Depth - 1});
      Changes.push_back({At, Depth == 0 ? 1 : Depth});
      break;
    }
    case IndentAction::IndentAfter: {
      ++Depth;
      uint64_t At = Begin + 1;
      if (std::optional<TSNode> Eos = findChild(Node, {"end_of_statement"}))
        At = ts_node_start_byte(*Eos);
      else if (uint32_t N = ts_node_child_count(Node))
        At = ts_node_end_byte(ts_node_child(Node, N - 1));
      Changes.push_back({At, Depth});
      break;
    }
    case IndentAction::Outdent:
      Depth = Depth == 0 ? 0 : Depth - 1;
      Changes.push_back({Begin, Depth});
      break;
    case IndentAction::CloseDoLabels:
      closeDoLabels(Node, Type, Begin);
      break;
    case IndentAction::KeepUnindented:
      Changes.push_back({Begin, 0});
      Changes.push_back({End, Depth});
      break;
    }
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
    Result.depthChanges.push_back({Begin, Depth});
  }

  /// An error node, a missing token, or a leaf with a missing token among
  /// its hidden parts (a name made of a keyword pattern that the parse
  /// inserted, which has no text).
  void checkError(TSNode Node) {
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
    // The statement it labels starts on its line.
    TSNode Next = ts_node_next_sibling(Node);
    while (!ts_node_is_null(Next) && getNodeType(Next) == "whitespace")
      Next = ts_node_next_sibling(Next);
    if (!ts_node_is_null(Next) && startLine(Next) != endLine(Node))
      Valid = false;
    if (!Valid)
      Result.syntaxErrors.push_back(
          {ts_node_start_byte(Node), ts_node_end_byte(Node),
           SyntaxErrorKind::UnexpectedConstruct});
  }

  /// What an assignment assigns to is a variable, never a literal (the
  /// grammar takes any expression there).
  void checkAssignedVariable(TSNode Node) {
    TSNode Left = ts_node_child_by_field_name(Node, "left", 4);
    if (!ts_node_is_null(Left) && isLiteralNodeType(getNodeType(Left)))
      Result.syntaxErrors.push_back({ts_node_start_byte(Left),
                                     ts_node_end_byte(Left),
                                     SyntaxErrorKind::UnexpectedConstruct});
  }

  /// A directive stands on lines of its own: it starts its line, and a
  /// line end (a lone "\r" too) ends it unless a "\" continues it.
  void checkDirectiveLine(TSNode Word) {
    uint64_t Begin = ts_node_start_byte(Word);
    size_t Line = lineOf(Begin);
    bool Valid = Text.slice(LineStarts[Line], Begin).trim(InlineBlanks).empty();
    if (Valid && !Ancestors.empty() &&
        isOneOf(getNodeType(Ancestors.back()),
                {"preproc_include", "preproc_def", "preproc_function_def",
                 "preproc_call"})) {
      StringRef Directive = textOf(Ancestors.back()).rtrim("\r\n");
      size_t Last = lineOf(Begin + Directive.size());
      for (size_t L = Line + 1; L <= Last && Valid; ++L)
        Valid = Text.slice(LineStarts[L - 1], LineStarts[L])
                    .rtrim("\r\n")
                    .ends_with("\\");
    }
    if (!Valid)
      Result.syntaxErrors.push_back({Begin, ts_node_end_byte(Word),
                                     SyntaxErrorKind::UnexpectedConstruct});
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
    // The grammar's comment runs on over a lone "\r", which ends the line
    // in the written text: what follows it would be read apart next time.
    size_t CR = Comment.find('\r');
    if (CR != StringRef::npos &&
        !Comment.drop_front(CR).trim(" \t\v\f\r").empty())
      Result.syntaxErrors.push_back(
          {Begin + CR, End, SyntaxErrorKind::UnexpectedConstruct});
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
  std::optional<uint64_t> OffStart;
  SmallVector<TSNode, 20> Ancestors;
  std::vector<uint64_t> LineStarts;
  /// The types of `Ancestors`.
  SmallVector<StringRef, 20> AncestorTypes;
  /// The statement labels entered so far, and their number when each of
  /// `Ancestors` was entered.
  uint64_t LabelsSeen = 0;
  SmallVector<uint64_t, 20> LabelsAtEntry;
  /// The `IndentType` of each symbol met, by symbol.
  std::vector<uint8_t> IndentTypes;
  std::optional<TSNode> PreviousLeaf;
  /// The "&" that ended a line, waiting for the start of the next.
  std::optional<TSNode> PendingMark;
  /// A run of blanks that waits for the leaf after it.
  std::optional<TSNode> PendingWhitespace;
  llvm::StringSet<> FunctionMacros;
  SmallVector<StringRef, 4> DoLabels;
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
    size_t LineEnd = std::min(Text.find_first_of("\r\n", LineStart), Text.size());
    StringRef Line = Text.slice(LineStart, LineEnd);
    size_t First = Line.find_first_not_of(InlineBlanks);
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
                                     ArrayRef<SyntaxError> SeedErrors) {
  SyntaxTreeAnalysis Result;
  Result.text = Text;
  Result.syntaxErrors.append(SeedErrors.begin(), SeedErrors.end());
  Analyzer Walk(Text, Style, ConvertedComments, Result);
  // A record per node adds a fourth to the memory of the tree, which holds
  // about 50 bytes per byte of text: the rules walk a large file's tree
  // again instead.
  Walk.RecordNodes = Text.size() <= MaxRecordedTextBytes;
  walkTreeWithCursor(
      ts_tree_root_node(Tree),
      [&](TSNode Node, const TSTreeCursor &Cursor) { Walk.enter(Node, Cursor); },
      [&](TSNode Node) { Walk.leave(Node); });
  Walk.finish();
  // The walk meets the runs of blanks in text order; a run classified
  // twice keeps its last kind.
  auto &Kinds = Result.whitespaceKinds;
  auto ByOffset = [](const auto &L, const auto &R) { return L.first < R.first; };
  if (!std::is_sorted(Kinds.begin(), Kinds.end(), ByOffset))
    std::stable_sort(Kinds.begin(), Kinds.end(), ByOffset);
  size_t Kept = 0;
  for (size_t I = 0; I < Kinds.size(); ++I) {
    if (Kept > 0 && Kinds[Kept - 1].first == Kinds[I].first)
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

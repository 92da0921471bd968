// Keeps lines within the column limit: every node that sits on one line is
// offered, children first, to the line layout, which breaks the line before
// the first node that does not fit. Code is never split inside a node;
// comments are split at blanks, and string literals of character
// expressions into concatenated pieces.
#include "format/rules/Rules.h"

#include "format/rule-runner/EditTransaction.h"
#include "format/edits/EditedText.h"
#include "format/rule-runner/LineWrapper.h"
#include "format/tree/NodeSearch.h"
#include "format/rule-runner/RuleContext.h"
#include "format/style/StyleConfig.h"

using namespace llvm;

namespace talvo::format {
namespace {

/// A node of the type may be atomic: the type alone decides but for a
/// unary expression.
bool mayBeAtomic(StringRef Type) {
  return isLiteralNodeType(Type) || Type == "user_defined_operator" ||
         Type == "alternate_return_specifier" || Type == "unary_expression" ||
         Type == "call_expression";
}

/// Nodes whose inside is never broken: literals, defined operators, a signed
/// number or name, an alternate return ("*10"), whose star belongs with
/// its label, and the call of a macro, whose arguments are the
/// preprocessor's text: it is measured with the edits inside it, so that it
/// moves whole to a continuation line on the first run as on the next.
bool isAtomic(TSNode Node, StringRef Type, const BaseEditor &Editor) {
  if (!mayBeAtomic(Type))
    return false;
  if (Type == "call_expression") {
    auto [Begin, End] = getNodeByteRange(Node);
    return Editor.getAnalysis().preprocessorIndex.anyContains(Begin, End);
  }
  if (Type != "unary_expression")
    return true;
  static const TSFieldId ArgumentField = getFieldId("argument");
  TSNode Argument = ts_node_child_by_field_id(Node, ArgumentField);
  if (ts_node_is_null(Argument))
    return false;
  StringRef ArgumentType = getNodeType(Argument);
  return ArgumentType == "number_literal" || ArgumentType == "identifier";
}

/// Nodes of the type are never laid out: blanks, continuation marks and
/// statement ends.
bool hasNoLayout(StringRef Type) {
  return Type == "&" || Type == "whitespace" || Type == "end_of_statement";
}

/// Whether a string literal may be split into concatenated pieces: only in
/// a character expression, never in DATA, FORMAT, INCLUDE or preprocessor
/// lines.
bool isInCharacterExpression(ArrayRef<StringRef> AncestorTypes) {
  for (StringRef Type : AncestorTypes) {
    if (Type == "data_statement" || Type == "format_statement" ||
        Type == "include_statement" || Type.starts_with("preproc_"))
      return false;
  }
  return true;
}

/// The width of [Begin, End) once the edits inside it are made (a blank the
/// spacing rules add after a comma of a complex literal, say): a node is
/// laid out as it will be written, as the next run sees it. None when an
/// edit reaches over either end or breaks the line inside.
std::optional<uint64_t> getEditedWidth(const BaseEditor &Editor,
                                       uint64_t Begin, uint64_t End) {
  const EditList &All = Editor.edits();
  size_t Count =
      All.partitionPoint([&](const TextEdit &E) { return E.begin <= End; });
  int64_t Width = int64_t(End - Begin);
  bool Usable = true;
  All.forEachEndingAfter(Count, Begin, [&](const TextEdit &E) {
    // An edit that starts where the range ends (an insertion there, the
    // removal of the blanks that end the line) stands after it.
    if (E.begin == End)
      return true;
    if (E.begin < Begin || E.end > End ||
        StringRef(E.text).find_first_of("\r\n") != StringRef::npos) {
      Usable = false;
      return false;
    }
    Width += int64_t(E.text.size()) - (int64_t(E.end) - int64_t(E.begin));
    return true;
  });
  if (!Usable || Width < 0)
    return std::nullopt;
  return uint64_t(Width);
}

/// Only blanks, which the trailing blank rule takes away, may stand between
/// the node and the line end, or a comment: one that follows code is never
/// moved to a line of its own, so no continuation mark will stand after the
/// node.
bool isFollowedByLineEnd(TSNode Node, const BaseEditor &Editor) {
  uint64_t End = ts_node_end_byte(Node);
  StringRef Text = Editor.getText();
  while (End < Text.size() && (Text[End] == ' ' || Text[End] == '\t'))
    ++End;
  if (End < Text.size() && Text[End] == '!')
    return true;
  return End < Text.size() && (Text[End] == '\n' || Text[End] == '\r');
}

/// The line of \p Offset is a preprocessor line: its layout is the
/// preprocessor's, not Fortran's.
bool isOnPreprocessorLine(const BaseEditor &Editor, uint64_t Offset) {
  uint64_t Start = Editor.getLineStart(Editor.getPosition(Offset).line);
  return Editor.getText().drop_front(Start).ltrim(" \t").starts_with("#");
}

/// [Begin, End) lies inside the call of a function-like macro the file
/// defines, after its name: the preprocessor reads the call, and an "&"
/// there would land inside the macro's replacement, in the middle of its
/// line.
bool isInsideMacroCall(const BaseEditor &Editor, uint64_t Begin, uint64_t End) {
  return Begin > 0 &&
         Editor.getAnalysis().preprocessorIndex.anyContains(Begin - 1, End);
}

class ColumnLimitVisitor final : public RuleVisitor {
public:
  ColumnLimitVisitor() : RuleVisitor(RuleKind::ColumnLimit) {}

  void begin(RuleContext &) override {
    Bound.reset();
    FitStart = 1;
    FitEnd = 0;
  }

  NodeTypeList getNodeTypes(const StyleConfig &) const override {
    return {EverythingNodeType};
  }
  /// Only an atomic node has descendants to skip.
  bool entersNodesOf(StringRef Type) const override {
    return mayBeAtomic(Type);
  }
  /// Blanks, continuation marks and statement ends have no layout.
  bool leavesNodesOf(StringRef Type) const override {
    return !hasNoLayout(Type);
  }

  void enter(const TSNode &Node, RuleContext &Context) override {
    if (isAtomic(Node, Context.nodeType, Context.editor))
      skipDescendants();
  }

  void leave(const TSNode &Node, RuleContext &Context) override {
    // Most nodes lie on the line bound last, which fits, with the same
    // edits: they are left here, without saving a register.
    auto [Begin, End] = getNodeByteRange(Node);
    if (Begin >= FitStart && End <= FitEnd &&
        Context.editor.edits().generation() == FitGeneration)
      return;
    leaveUnbounded(Node, Context, Begin, End);
  }

private:
  /// A node left off the line known to fit.
  LLVM_ATTRIBUTE_NOINLINE void leaveUnbounded(const TSNode &Node,
                                              RuleContext &Context,
                                              uint64_t Begin, uint64_t End) {
    Editor &E = Context.editor;
    uint32_t Limit = E.getStyle().ColumnLimit;
    if (Limit == 0)
      return;
    if (Begin == End)
      return;
    layOut(Node, Context, Begin, End, Limit);
  }

  /// The layout of a node left that may not fit: apart from the quick
  /// answer for most nodes, which stays small.
  LLVM_ATTRIBUTE_NOINLINE void layOut(const TSNode &Node, RuleContext &Context,
                                      uint64_t Begin, uint64_t End,
                                      uint32_t Limit) {
    Editor &E = Context.editor;
    StringRef Type = Context.nodeType;
    if (hasNoLayout(Type))
      return;
    StringRef Text = E.getText().slice(Begin, End);
    // Blanks that end a comment are no part of its layout (the trailing
    // blank rule may take them away).
    if (Type == "comment")
      Text = Text.rtrim(" \t\v\f\r");
    // Text that ends well within the limit needs no layout; the column is
    // cheaper to learn than whether the node spans a line break, and the
    // bound of a whole line cheaper still while no edit comes.
    if (fitsOnItsLine(E, Begin, End, Limit))
      return;
    std::optional<uint32_t> Column = getEditedColumn(E, Begin);
    // An atomic node is as wide as the edits inside it make it.
    uint64_t Width = Text.size();
    if (isAtomic(Node, Type, E))
      if (std::optional<uint64_t> Edited = getEditedWidth(E, Begin, End))
        Width = std::max(Width, *Edited);
    if (!Column || uint64_t(*Column) + Width < Limit)
      return;
    std::optional<bool> Breaks = breaksLineBetween(E, Begin, End);
    if (!Breaks || *Breaks)
      return;
    if (Type == "preproc_arg") {
      breakDefinition(Node, E, Begin, Text, *Column, Limit);
      return;
    }
    if (isOnPreprocessorLine(E, Begin) || isInsideMacroCall(E, Begin, End))
      return;
    // An INCLUDE line is no statement: it has no continuation lines.
    if (llvm::is_contained(Context.ancestorTypes, "include_statement"))
      return;

    // A literal without a kind prefix stands inside a prefixed literal
    // node of the same range.
    if (Type == "prefixed_string_literal" && ts_node_named_child_count(Node) == 1 &&
        getNodeType(ts_node_named_child(Node, 0)) == "string_literal" &&
        getNodeByteRange(ts_node_named_child(Node, 0)).first == Begin)
      Type = "string_literal";

    bool Final = isFollowedByLineEnd(Node, E);
    EditTransaction T(E, EditKind::ColumnLimitExceeded, E.getPosition(Begin));
    bool Broke;
    if (Type == "comment")
      Broke = T.insertIfUnedited(Begin, Text, PieceKind::Comment, true);
    else if (Type == "string_literal" &&
             isInCharacterExpression(Context.ancestorTypes))
      Broke = T.insertIfUnedited(Begin, Text, PieceKind::String, Final);
    else
      Broke = breakBefore(T, E, Begin, Text, Final, isAtomic(Node, Type, E));
    if (!Broke)
      T.cancel();
  }

  /// The value of a #define that passes the limit is continued with "\\"
  /// at the end of the line, broken only after a blank outside quotes and
  /// before a comment: the blank stays before the "\\" and the next line
  /// starts in column 1 with the word after it, so that joining the lines
  /// gives back the text as it was, for a traditional preprocessor as for
  /// a standard one.
  static void breakDefinition(TSNode Node, Editor &E, uint64_t Begin,
                              StringRef Text, uint32_t Column,
                              uint32_t Limit) {
    TSNode Parent = ts_node_parent(Node);
    if (ts_node_is_null(Parent))
      return;
    StringRef ParentType = getNodeType(Parent);
    if (ParentType != "preproc_def" && ParentType != "preproc_function_def")
      return;
    if (Text.find_first_of("\r\n") != StringRef::npos)
      return;
    // The places after which a line may end: the last blank of a run
    // outside quotes, before any C comment.
    SmallVector<size_t, 8> Breaks;
    char Quote = 0;
    for (size_t I = 0; I + 1 < Text.size(); ++I) {
      char C = Text[I];
      if (Quote) {
        if (C == Quote)
          Quote = 0;
        continue;
      }
      if (C == '\'' || C == '"') {
        Quote = C;
      } else if (C == '/' && Text[I + 1] == '*') {
        break;
      } else if ((C == ' ' || C == '\t') && Text[I + 1] != ' ' &&
                 Text[I + 1] != '\t') {
        Breaks.push_back(I + 1);
      }
    }
    if (Breaks.empty())
      return;
    EditTransaction T(E, EditKind::ColumnLimitExceeded, E.getPosition(Begin));
    std::string Continuation =
        ("\\" + getLineBreakAt(E, Begin)).str();
    // The column of the current line's first byte of Text, and its index.
    uint64_t LineColumn = Column;
    size_t LineStart = 0;
    size_t Next = 0;
    while (LineColumn + (Text.size() - LineStart) - 1 > Limit) {
      // The last break whose line, with its "\\", ends by the limit; else
      // the first one.
      std::optional<size_t> Chosen;
      for (; Next < Breaks.size(); ++Next) {
        size_t At = Breaks[Next];
        if (At <= LineStart)
          continue;
        if (Chosen && LineColumn + (At - LineStart) > Limit)
          break;
        Chosen = At;
        if (LineColumn + (At - LineStart) > Limit) {
          ++Next;
          break;
        }
      }
      if (!Chosen)
        break;
      T.insert(Begin + *Chosen, Continuation, PieceKind::Code, false);
      LineStart = *Chosen;
      LineColumn = 1;
    }
  }

  /// [Begin, End) lies on a source line that no node on it can take past
  /// the limit.
  bool fitsOnItsLine(const BaseEditor &E, uint64_t Begin, uint64_t End,
                     uint32_t Limit) {
    uint64_t Generation = E.edits().generation();
    // The line of the last node, with the same edits, needs no look-up.
    if (Bound && Bound->generation == Generation && Bound->start <= Begin &&
        End <= Bound->contentEnd)
      return Bound->partFits && End <= Bound->fitEnd;
    uint32_t Line = E.getPosition(Begin).line;
    if (!Bound || Bound->line != Line || Bound->generation != Generation) {
      // A node that reaches past the end of its first line (a construct,
      // a continued statement) fits on no line: the bound of the line the
      // next nodes lie on stays.
      if (End > std::min<uint64_t>(E.getLineStart(Line + 1), E.getText().size()))
        return false;
      setBound(boundLine(E, Line, Limit));
    }
    return Bound->partFits && End <= Bound->fitEnd;
  }

  void setBound(const LineBound &New) {
    Bound = New;
    FitStart = New.partFits ? New.start : 1;
    FitEnd = New.partFits ? New.fitEnd : 0;
    FitGeneration = New.generation;
  }

  std::optional<LineBound> Bound;
  /// The range of `Bound` when it fits, and its generation; an empty range
  /// (no node lies in it) when it does not.
  uint64_t FitStart = 1, FitEnd = 0, FitGeneration = 0;

  /// Code moves whole to a continuation line when it does not fit; it is
  /// never split inside, so a literal or a name stays intact, and code
  /// longer than a whole line stays too long.
  /// A node whose inside is never broken (\p Atomic) is measured with the
  /// edits inside it; any other node with edits inside is left to its
  /// children.
  static bool breakBefore(EditTransaction &T, Editor &E, uint64_t Begin,
                          StringRef Text, bool Final, bool Atomic) {
    if (E.hasPendingAlignment())
      return false;
    std::optional<uint64_t> Width;
    if (Atomic)
      Width = getEditedWidth(E, Begin, Begin + Text.size());
    else if (!E.isRangeEdited(Begin, Begin + Text.size()))
      Width = Text.size();
    if (!Width)
      return false;
    std::optional<LineWrapper> Wrapper =
        LineWrapper::create(PieceKind::Code, Text, Begin, E);
    if (!Wrapper || *Width <= Wrapper->availableWidth(Final))
      return false;
    size_t Before = E.edits().size();
    T.breakLine(Begin, *Wrapper);
    return E.edits().size() != Before;
  }
};

} // namespace

std::unique_ptr<RuleVisitor> createColumnLimitVisitor() {
  return std::make_unique<ColumnLimitVisitor>();
}

} // namespace talvo::format

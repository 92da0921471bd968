// Cleans up the whitespace of lines: runs of blanks between tokens, blanks
// at line ends, line ends other than the normalized one, runs of empty
// lines (between program units, at the start and the end of the file) and
// a missing line end at the end of the file.
#include "format/rules/Rules.h"

#include "format/rule-runner/EditTransaction.h"
#include "format/text/InlineBlanks.h"
#include "format/text/LineBreaks.h"
#include "format/tree/NodeSearch.h"
#include "format/rule-runner/RuleContext.h"

using namespace llvm;

namespace talvo::format {
namespace {

bool isLineEnd(char C) { return C == '\n' || C == '\r'; }

/// The length of the line end at \p Offset: "\r\n" and "\n\r" are one.
uint64_t lineEndLength(StringRef Text, uint64_t Offset) {
  if (Offset + 1 < Text.size() && isLineEnd(Text[Offset + 1]) &&
      Text[Offset + 1] != Text[Offset])
    return 2;
  return 1;
}

/// One pass over the lines of a file, before the tree walk.
class LinePass {
public:
  explicit LinePass(RuleContext &Context)
      : Context(Context), TheEditor(Context.editor),
        Style(TheEditor.getStyle()), Text(TheEditor.getText()),
        Wanted(Context.getNormalizedNewline()),
        FirstContent(std::min(Text.find_first_not_of(" \t\n\v\f\r"),
                            Text.size())) {}

  void run() {
    uint64_t N = Text.size();
    uint64_t LineStart = 0;
    size_t End = findLineBreak(Text);
    while (End != StringRef::npos) {
      uint64_t Next = End + lineEndLength(Text, End);
      std::optional<uint64_t> Last = lastSolidBefore(End);
      bool Empty = !Last || isLineEnd(Text[*Last]);
      if (!Empty && holdsOnlyRemovedSemicolons(LineStart, End)) {
        Empty = true;
        Last = lastSolidBefore(LineStart);
      }
      if (!Empty) {
        closeRunAtContent(LineStart);
      } else {
        Run.push_back({End, Next});
        if (!RunStart)
          RunStart = LineStart;
      }
      removeTrailingWhitespace(Last, End);
      normalizeLineEnd(End, Next);
      LineStart = Next;
      End = findLineBreak(Text, Next);
    }
    // A last line with content but no line end closes the run before it
    // like any other line with content.
    std::optional<uint64_t> Last = lastSolidBefore(N);
    if (Last && *Last >= LineStart && !isLineEnd(Text[*Last])) {
      if (holdsOnlyRemovedSemicolons(LineStart, N))
        Last = lastSolidBefore(LineStart);
      else
        closeRunAtContent(LineStart);
    }
    adjustEmptyLineRun(N);
    removeTrailingWhitespace(Last, N);
  }

private:
  /// The line starting at LineStart has content: the run of empty lines
  /// before it, if any, ends there.
  void closeRunAtContent(uint64_t LineStart) {
    adjustEmptyLineRun(RunStart.value_or(LineStart));
    Run.clear();
    RunStart.reset();
  }

  /// The line from \p Begin to \p End holds nothing but semicolons (and
  /// blanks), which the semicolon rule removes: it counts as an empty line,
  /// blanks and all, so that one run gives the empty lines the next run
  /// would.
  bool holdsOnlyRemovedSemicolons(uint64_t Begin, uint64_t End) const {
    if (!Style.RemoveSemicolons)
      return false;
    // Most lines start with something else.
    uint64_t FirstSolid = Begin;
    while (FirstSolid < End && isInlineBlank(Text[FirstSolid]))
      ++FirstSolid;
    if (FirstSolid == End || Text[FirstSolid] != ';')
      return false;
    StringRef Line = Text.slice(Begin, End).trim(InlineBlanks);
    if (Line.empty() ||
        Line.find_first_not_of(" \t\v\f;") != StringRef::npos ||
        !mayEdit(Begin, End))
      return false;
    // A semicolon that a continued line starts with stays (the semicolon
    // rule keeps it next to the continuation mark).
    uint64_t First = Line.data() - Text.data();
    TSNode Semicolon = ts_node_descendant_for_byte_range(
        ts_tree_root_node(TheEditor.getTree()), First, First + 1);
    std::optional<TSNode> Prev = findPrevNonWhitespaceLeaf(Semicolon);
    return !Prev || getNodeType(*Prev) != "&";
  }

  std::optional<uint64_t> lastSolidBefore(uint64_t Offset) const {
    for (uint64_t I = Offset; I-- > 0;)
      if (!isInlineBlank(Text[I]))
        return I;
    return std::nullopt;
  }

  bool mayEdit(uint64_t Begin, uint64_t End) const {
    return TheEditor.getAnalysis().isInScope(Begin, End);
  }

  void removeTrailingWhitespace(std::optional<uint64_t> Last, uint64_t End) {
    if (!Style.RemoveTrailingWhitespace)
      return;
    uint64_t Begin = Last ? *Last + 1 : 0;
    // Blanks that end a Hollerith constant are its data ("1H ").
    for (const ByteRange &H : TheEditor.getAnalysis().hollerithRanges)
      if (H.begin < End && H.end > Begin)
        Begin = std::max(Begin, H.end);
    if (Begin < End && mayEdit(Begin, End))
      EditTransaction(TheEditor, EditKind::TrailingWhitespace,
                      TheEditor.getPosition(Begin))
          .remove(Begin, End);
  }

  /// The run's answer holds for each of its line ends: whether that one
  /// may change is among the questions it asked.
  void normalizeLineEnd(uint64_t Begin, uint64_t End) {
    if (!Wanted || Text.slice(Begin, End) == *Wanted ||
        !mayNormalizeRunAt(Begin))
      return;
    EditTransaction(TheEditor, EditKind::InconsistentEndOfLine,
                    TheEditor.getPosition(Begin))
        .replace(Begin, End, *Wanted);
  }

  /// A line kept as it is written (a line of a branch the parse did not
  /// see, or of text the style leaves alone) keeps its line end too.
  bool mayChangeLineEnd(uint64_t LineStart, uint64_t Begin,
                        uint64_t End) const {
    return mayEdit(Begin, End) &&
           (LineStart >= Begin || mayEdit(LineStart, Begin)) &&
           (Text.slice(Begin, End) != "\r" || readsAsLineEnd(Begin));
  }

  /// Whether the lone carriage return at \p Offset ends a line for the
  /// parse as well. Compilers read one as a blank: inside a statement
  /// ("x\r= 1"), a literal or a comment it is one for the parse too, and
  /// respelled as a line end it would split what it stands in.
  bool readsAsLineEnd(uint64_t Offset) const {
    bool Reads = readsAsLineEndFrom(Offset);
    LastLoneReturn = Offset;
    LastLoneReturnReads = Reads;
    return Reads;
  }

  /// The walk back of `readsAsLineEnd`: it stops at the carriage return
  /// asked about last, so that the returns of a run are each asked about
  /// once.
  bool readsAsLineEndFrom(uint64_t Offset) const {
    for (uint64_t At = Offset;;) {
      if (At != Offset && At == LastLoneReturn)
        return LastLoneReturnReads;
      if (const LeafSpan *Leaf = leafHolding(At))
        return Leaf->endsStatement;
      // Skipped as a blank: a line end where the statement before it has
      // ended, or the text has not begun.
      uint64_t Before = At;
      while (Before > 0 && isInlineBlank(Text[Before - 1]))
        --Before;
      if (Before == 0 || Text[Before - 1] == '\n')
        return true;
      if (Text[Before - 1] == '\r') {
        At = Before - 1;
        continue;
      }
      // After a comment it is part of the comment for a compiler, which
      // reads the comment to the line's real end.
      const LeafSpan *Last = leafHolding(Before - 1);
      return Last && Last->endsStatement;
    }
  }

  struct LeafSpan {
    uint64_t begin, end;
    bool endsStatement;
  };

  /// The token that holds the byte at \p Offset, if any. The tokens are
  /// listed once, the first time a lone carriage return is asked about: a
  /// search from the root would read every statement of a long body.
  const LeafSpan *leafHolding(uint64_t Offset) const {
    if (!Leaves) {
      Leaves.emplace();
      if (const TSTree *Tree = TheEditor.getTree())
        listLeaves(ts_tree_root_node(Tree), *Leaves);
    }
    auto It = llvm::upper_bound(*Leaves, Offset,
                                [](uint64_t O, const LeafSpan &L) {
                                  return O < L.begin;
                                });
    if (It == Leaves->begin() || std::prev(It)->end <= Offset)
      return nullptr;
    return &*std::prev(It);
  }

  static void listLeaves(TSNode Root, std::vector<LeafSpan> &Out) {
    walkOpenTreeWithSymbols(
        Root,
        [&](TSNode Node, TSSymbol, bool Leaf) {
          if (!Leaf)
            return;
          auto [Begin, End] = getNodeByteRange(Node);
          if (End > Begin)
            Out.push_back(
                {Begin, End, getNodeType(Node) == "end_of_statement"});
        },
        [] {});
  }

  /// Whether the line ends of the run of empty lines that holds the one at
  /// \p Begin may all take the normalized form: one changed next to one
  /// that stays as it is could join it into a single line end ("\r" then a
  /// "\n" put in place of the next "\r" reads as "\r\n"), and a line would
  /// be lost. A run is normalized whole or not at all.
  bool mayNormalizeRunAt(uint64_t Begin) {
    if (Begin >= NormalizedRunBegin && Begin < NormalizedRunEnd)
      return NormalizedRunEditable;
    auto InRun = [&](char C) { return isLineEnd(C) || isInlineBlank(C); };
    uint64_t First = Begin;
    while (First > 0 && InRun(Text[First - 1]))
      --First;
    // The run starts with the line end after the last text, which ends the
    // line that text stands on.
    while (First < Begin && !isLineEnd(Text[First]))
      ++First;
    uint64_t LineStart = First;
    while (LineStart > 0 && !isLineEnd(Text[LineStart - 1]))
      --LineStart;
    uint64_t Last = Begin;
    while (Last < Text.size() && InRun(Text[Last]))
      ++Last;
    bool Editable = true;
    for (uint64_t I = First; I < Last && Editable;) {
      if (!isLineEnd(Text[I])) {
        ++I;
        continue;
      }
      uint64_t Next = I + lineEndLength(Text, I);
      Editable = Text.slice(I, Next) == *Wanted ||
                 mayChangeLineEnd(LineStart, I, Next);
      LineStart = I = Next;
    }
    NormalizedRunBegin = First;
    NormalizedRunEnd = Last;
    NormalizedRunEditable = Editable;
    return Editable;
  }

  StringRef lineEnd() const {
    return Wanted.value_or(Context.newline);
  }

  void insertEmptyLines(uint64_t Offset, uint64_t Count) {
    if (!mayEdit(Offset, Offset))
      return;
    std::string Lines;
    for (uint64_t I = 0; I < Count; ++I)
      Lines += lineEnd();
    // Before the line end that ends the previous line, so that the blanks
    // another rule puts at the start of the next line stay on it.
    uint64_t At = Offset;
    if (At > 0 && At < Text.size() && isLineEnd(Text[At - 1])) {
      --At;
      if (At > 0 && isLineEnd(Text[At - 1]) && Text[At - 1] != Text[At])
        --At;
    }
    EditTransaction(TheEditor, EditKind::MissingEmptyLines,
                    TheEditor.getPosition(Offset))
        .insert(At, Lines);
  }

  /// Applies the empty-line settings to the run that ends at a line with
  /// content (starting at \p Offset) or at the end of the text.
  void adjustEmptyLineRun(uint64_t Offset) {
    uint64_t N = Text.size();
    // A last line of nothing but blanks, which the trailing-blank rule
    // empties, leaves the text ending in a line end already, or empty when
    // the text is nothing but blanks.
    if (Style.EnsureNewlineAtEOF && N > 0 && Offset == N &&
        !isLineEnd(Text.back())) {
      std::optional<uint64_t> LastSolid = lastSolidBefore(N);
      size_t LastLineEnd = Text.find_last_of("\r\n");
      uint64_t LastLine = LastLineEnd == StringRef::npos ? 0 : LastLineEnd + 1;
      bool BlankLastLine = Style.RemoveTrailingWhitespace &&
                           (!LastSolid || isLineEnd(Text[*LastSolid]) ||
                            holdsOnlyRemovedSemicolons(LastLine, N));
      if (!BlankLastLine)
        return insertEmptyLines(N, 1);
    }
    bool InGap = TheEditor.getAnalysis().isInBlankOrCommentRegion(Offset);
    bool OnlyFirstRun = GapFlag && InGap;
    GapFlag = InGap;
    if (OnlyFirstRun)
      return;

    const ConsecutiveEmptyLinesSettings &Lines = Style.ConsecutiveEmptyLines;
    std::optional<uint64_t> Keep;
    if (Offset <= FirstContent) {
      if (Lines.RemoveAtStartOfFile)
        Keep = 0;
    } else if (Offset == N) {
      if (Lines.RemoveAtEndOfFile)
        Keep = 0;
    } else if (InGap) {
      Keep = Lines.BetweenProcedures;
    } else {
      Keep = Lines.MaxToKeep;
    }
    if (!Keep)
      return;
    if (Run.size() > *Keep) {
      auto [FirstBegin, FirstEnd] = Run[*Keep];
      if (!mayEdit(FirstBegin, FirstEnd))
        return;
      EditTransaction Transaction(TheEditor, EditKind::ConsecutiveEmptyLines,
                                  TheEditor.getPosition(FirstBegin));
      for (size_t I = *Keep; I < Run.size(); ++I)
        if (mayEdit(Run[I].first, Run[I].second))
          Transaction.remove(Run[I].first, Run[I].second);
    } else if (Run.size() < *Keep && InGap) {
      insertEmptyLines(Offset, *Keep - Run.size());
    }
  }

  RuleContext &Context;
  Editor &TheEditor;
  const StyleConfig &Style;
  StringRef Text;
  /// The line end the style asks for, if any.
  std::optional<StringRef> Wanted;
  /// The offset of the first byte that is no blank or line end (the size
  /// of a text of nothing else): only blanks and line ends come before an
  /// offset up to it.
  uint64_t FirstContent;
  /// The line ends of the current run of empty lines, and where it starts.
  SmallVector<std::pair<uint64_t, uint64_t>, 3> Run;
  std::optional<uint64_t> RunStart;
  bool GapFlag = false;
  /// The last run of line ends and blanks asked about for normalization,
  /// and whether its line ends may all change.
  uint64_t NormalizedRunBegin = 0, NormalizedRunEnd = 0;
  bool NormalizedRunEditable = false;
  /// The lone carriage return asked about last, and whether it ends a line.
  mutable uint64_t LastLoneReturn = UINT64_MAX;
  mutable bool LastLoneReturnReads = false;
  /// The tokens with text, in text order, once asked for.
  mutable std::optional<std::vector<LeafSpan>> Leaves;
};

class RemoveExtraWhitespaceVisitor final : public RuleVisitor {
public:
  RemoveExtraWhitespaceVisitor()
      : RuleVisitor(RuleKind::RemoveExtraWhitespace) {}

  NodeTypeList getNodeTypes(const StyleConfig &) const override {
    return {"whitespace"};
  }

  bool leavesNodesOf(StringRef) const override { return false; }

  void begin(RuleContext &Context) override { LinePass(Context).run(); }

  void enter(const TSNode &Node, RuleContext &Context) override {
    Editor &TheEditor = Context.editor;
    const StyleConfig &Style = TheEditor.getStyle();
    if (!Style.RemoveConsecutiveWhitespace)
      return;
    auto [Begin, End] = getNodeByteRange(Node);
    // Most runs are one blank: their kind need not be looked up.
    if (End - Begin <= 1 || TheEditor.getAnalysis().getWhitespaceKind(Begin) !=
                                WhitespaceKind::Inner)
      return;
    if (Style.Language == StyleLanguage::FortranFixedForm) {
      // Keep the label and continuation columns.
      uint32_t EndColumn = TheEditor.getPosition(End).column;
      uint32_t BeginColumn = TheEditor.getPosition(Begin).column;
      if (EndColumn < 7)
        return;
      if (BeginColumn < 7)
        Begin += 6 - BeginColumn;
      if (End - Begin <= 1)
        return;
    }
    if (!TheEditor.getAnalysis().isInScope(Begin, End))
      return;
    EditTransaction(TheEditor, EditKind::ConsecutiveWhitespace,
                    TheEditor.getPosition(Begin))
        .replace(Begin, End, " ");
  }
};

} // namespace

std::unique_ptr<RuleVisitor> createRemoveExtraWhitespaceVisitor() {
  return std::make_unique<RemoveExtraWhitespaceVisitor>();
}

} // namespace talvo::format

// Gives every line the leading blanks its nesting asks for. The first token
// that starts on a line decides for the whole line; a line that starts with
// a continuation "&" (or a call argument or preprocessor piece on a line of
// its own) gets the continuation indentation on top.
#include "format/rules/Rules.h"

#include "format/rule-runner/EditTransaction.h"
#include "format/edits/EditedText.h"
#include "format/text/InlineBlanks.h"
#include "format/tree/NodeSearch.h"
#include "format/rule-runner/RuleContext.h"

using namespace llvm;

namespace talvo::format {
namespace {


class IndentationVisitor final : public RuleVisitor {
public:
  IndentationVisitor() : RuleVisitor(RuleKind::Indentation) {}

  NodeTypeList getNodeTypes(const StyleConfig &) const override {
    return {LeafNodesNodeType};
  }

  /// A run of blanks starts no line's text.
  bool entersNodesOf(StringRef Type) const override {
    return Type != "whitespace";
  }
  bool leavesNodesOf(StringRef) const override { return false; }

  void enter(const TSNode &Leaf, RuleContext &Context) override {
    // Most leaves follow another token of a line already handled: its
    // start lies before the next line, and so does the leaf's line start.
    // A literal may go on over lines not handled yet.
    if (getNodeStart(Leaf) < NextLineStart &&
        Context.nodeType != "string_literal")
      return;
    indentFrom(Leaf, Context);
  }

private:
  /// The leaf may be the first token of a line not handled yet: apart from
  /// the quick answer for most leaves, which stays small.
  LLVM_ATTRIBUTE_NOINLINE void indentFrom(const TSNode &Leaf,
                                          RuleContext &Context) {
    StringRef Type = Context.nodeType;
    auto [LeafBegin, LeafEnd] = getNodeByteRange(Leaf);
    if (Type == "comment" && isCommentModernizationUndone(Context.editor, Leaf))
      return;
    if (Type == "whitespace")
      return;
    if (Type == "string_literal")
      return indentStringLines(Leaf, Context);
    const Editor &TheEditor = Context.editor;
    // A token that a rule before removes (the ";" of a line of nothing
    // else) leaves the line to the next one.
    if (isRemoved(TheEditor, Leaf))
      return;
    uint32_t Line = TheEditor.getPosition(LeafBegin).line;
    uint64_t LineStart = TheEditor.getLineStart(Line);
    if (!isLineInScope(TheEditor, LineStart) || LineStart < NextLineStart)
      return;
    if (continuesDirective(LineStart, Context)) {
      NextLineStart = TheEditor.getLineStart(Line + 1);
      return;
    }
    // An empty token (the continuation mark at the end of the text, after a
    // comment line) starts no line that has text before it.
    if (LeafBegin == LeafEnd &&
        !TheEditor.getText()
             .slice(LineStart, LeafBegin)
             .trim(InlineBlanks)
             .empty())
      return;

    // The first token of the line: the first leaf of the outermost
    // ancestor that will start on the leaf's line.
    TSNode Candidate = Leaf;
    for (TSNode Ancestor : reverse(Context.ancestors)) {
      // An ancestor that starts with the leaf needs no question: no line
      // break lies between an offset and itself.
      uint64_t AncestorBegin = ts_node_start_byte(Ancestor);
      if (AncestorBegin == LeafBegin) {
        Candidate = Ancestor;
        continue;
      }
      std::optional<bool> Break =
          Breaks.breaksLineBetween(TheEditor, AncestorBegin, LeafBegin);
      if (!Break)
        return;
      if (*Break)
        break;
      Candidate = Ancestor;
    }
    // Its first token: the blanks before it are no token (they open the
    // text when nothing precedes the first statement).
    TSNode First = Candidate;
    for (bool Descended = true; Descended;) {
      Descended = false;
      forEachChild(First, [&](TSNode Child) {
        First = Child;
        Descended = true;
        return getNodeType(Child) == "whitespace";
      });
    }
    // Removed tokens before it leave the leaf first on its line (the leaf
    // itself is not removed).
    if (!ts_node_eq(First, Leaf) && isRemoved(TheEditor, First))
      First = Leaf;
    auto [FirstBegin, FirstEnd] = getNodeByteRange(First);
    if (isAlignedUseItem(FirstBegin, Context)) {
      NextLineStart = TheEditor.getLineStart(Line + 1);
      return;
    }
    // The scanner marks a continuation line without a leading "&" with an
    // empty "&": it is a continuation line all the same, and gets the
    // indentation the line wrapper gives the lines it breaks.
    bool Continuation =
        getNodeType(First) == "&" ||
        TheEditor.getAnalysis().lineStartIndex.anyContains(FirstBegin,
                                                           FirstEnd);
    indentLine(FirstBegin, Continuation, Context);
    NextLineStart = TheEditor.getLineStart(Line + 1);
  }

  /// A line after a "\" that continues a directive ("#define F(a) \") is
  /// the directive's text, blanks and all: the preprocessor reads it as it
  /// stands, and a macro's replacement text may be any text at all.
  static bool continuesDirective(uint64_t LineStart,
                                 const RuleContext &Context) {
    StringRef Before = Context.editor.getText().take_front(LineStart);
    // One line end: "\n", "\r\n" or a lone "\r".
    Before.consume_back("\n");
    Before.consume_back("\r");
    if (!Before.ends_with("\\"))
      return false;
    for (size_t I = 0, N = Context.ancestors.size(); I < N; ++I)
      if (Context.ancestorTypes[I].starts_with("preproc_") &&
          ts_node_start_byte(Context.ancestors[I]) < LineStart)
        return true;
    return false;
  }

  static bool isRemoved(const Editor &TheEditor, TSNode Leaf) {
    auto [Begin, End] = getNodeByteRange(Leaf);
    return End > Begin && isByteRemoved(TheEditor, Begin) &&
           isByteRemoved(TheEditor, End - 1);
  }

  /// Lines of a use statement's item list laid out one item per line are
  /// aligned to its first item by the alignment rule.
  static bool isAlignedUseItem(uint64_t Offset, const RuleContext &Context) {
    if (Context.editor.getStyle().AlignUseItems.Kind !=
        UseItemsKind::OneItemPerLine)
      return false;
    for (size_t I = 0, N = Context.ancestors.size(); I < N; ++I)
      if (Context.ancestorTypes[I] == "included_items" &&
          ts_node_start_byte(Context.ancestors[I]) < Offset)
        return true;
    return false;
  }

  static bool isLineInScope(const Editor &TheEditor, uint64_t LineStart) {
    return TheEditor.getAnalysis().isInScope(LineStart, LineStart);
  }

  /// The lines a literal continues on are indented as continuation lines.
  /// Only a line that resumes the literal after a leading "&" is touched:
  /// without it the blanks belong to the literal's value.
  void indentStringLines(TSNode Literal, RuleContext &Context) {
    const Editor &TheEditor = Context.editor;
    StringRef Text = TheEditor.getText();
    auto [Begin, End] = getNodeByteRange(Literal);
    uint32_t FirstLine = TheEditor.getPosition(Begin).line;
    uint32_t LastLine = TheEditor.getPosition(End).line;
    std::optional<uint32_t> EditedFirst = getEditedLine(TheEditor, Begin);
    std::optional<uint32_t> EditedLast = getEditedLine(TheEditor, End);
    if (!EditedFirst || !EditedLast || *EditedLast < *EditedFirst)
      return;
    uint32_t Count = *EditedLast - *EditedFirst + 1;
    if (LastLine - FirstLine < *EditedLast - *EditedFirst)
      Count = 1;
    for (uint32_t I = 0; I < Count; ++I) {
      uint64_t LineStart = TheEditor.getLineStart(FirstLine + I);
      if (!isLineInScope(TheEditor, LineStart))
        return;
      if (LineStart < NextLineStart)
        continue;
      size_t FirstSolid = Text.find_first_not_of(" \t\r\n", LineStart);
      if (FirstSolid == StringRef::npos)
        continue;
      // In fixed form the continuation mark of a line inside a literal
      // stays in column 6 and the literal goes on right after it.
      // A line of a literal continued over several may not pass the
      // free-form line length for its indentation: the compiler would cut
      // the literal's text there.
      bool Continued = Count > 1;
      if (I == 0)
        indentLine(FirstSolid, false, Context, Continued);
      else if (Text[FirstSolid] == '&' && FirstSolid < End &&
               TheEditor.getStyle().Language !=
                   StyleLanguage::FortranFixedForm)
        indentLine(FirstSolid, true, Context, Continued);
    }
    NextLineStart = TheEditor.getLineStart(LastLine + 1);
  }

  /// The longest line that free-form source may have.
  static constexpr uint64_t FreeFormLineLength = 132;

  /// \p InContinuedLiteral: the line holds part of a character literal
  /// that goes on over further lines, whose line must not get longer than
  /// the free-form line length.
  void indentLine(uint64_t Offset, bool Continuation, RuleContext &Context,
                  bool InContinuedLiteral = false) {
    auto [Width, From] = Context.computeIndentation(Offset, Continuation);
    StringRef Text = Context.editor.getText();
    uint64_t Solid = From;
    while (Solid < Text.size() && isInlineBlank(Text[Solid]))
      ++Solid;
    if (Solid >= Text.size() || Solid - From == Width)
      return;
    if (InContinuedLiteral && Width > Solid - From &&
        Context.editor.getStyle().Language !=
            StyleLanguage::FortranFixedForm) {
      uint64_t LineStart =
          Context.editor.getLineStart(Context.editor.getPosition(From).line);
      size_t LineEnd = Text.find_first_of("\r\n", Solid);
      if (LineEnd == StringRef::npos)
        LineEnd = Text.size();
      if ((From - LineStart) + Width + (LineEnd - Solid) > FreeFormLineLength)
        return;
    }
    // Nothing follows the blanks (a fixed-form continuation mark that ends
    // its line): indentation there would be trailing blanks, which the
    // next run takes away.
    if (Text[Solid] == '\n' || Text[Solid] == '\r')
      return;
    const Editor &TheEditor = Context.editor;
    bool Fixed =
        TheEditor.getStyle().Language == StyleLanguage::FortranFixedForm;
    bool AtLineStart =
        From == TheEditor.getLineStart(TheEditor.getPosition(From).line);
    // A fixed-form line whose text starts in its label field or column 6,
    // with no tab before it, is neither a labelled statement nor a
    // continuation, a comment or a directive: text the parser could not
    // read. Blanks before it would move what stands in those columns.
    if (Fixed && AtLineStart && Solid - From < 6 && Text[Solid] != '!' &&
        Text[Solid] != '#' && !Text.slice(From, Solid).contains('\t'))
      return;
    // A fixed-form statement is indented past its blank columns 1 to 6 and
    // leaves them alone: they may stand for a tab-formatted line's tab.
    if (Fixed && AtLineStart && Width >= 6 && Solid >= From + 6 &&
        Text.substr(From, 6).find_first_not_of(' ') == StringRef::npos) {
      From += 6;
      Width -= 6;
    }
    EditTransaction(Context.editor, EditKind::IndentationMismatch,
                    Context.editor.getPosition(From))
        .replace(From, Solid, std::string(Width, ' '));
  }

  /// The start of the first line not handled yet.
  uint64_t NextLineStart = 0;
  /// Whether an ancestor starts on an earlier line than the leaf.
  LineBreakCache Breaks;
};

} // namespace

std::unique_ptr<RuleVisitor> createIndentationVisitor() {
  return std::make_unique<IndentationVisitor>();
}

} // namespace talvo::format

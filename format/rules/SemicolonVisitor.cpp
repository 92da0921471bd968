// The statement separator ";": a semicolon between two statements on one
// line becomes a line break, and a semicolon that separates nothing (or the
// one such a split leaves behind) goes.
#include "format/rules/Rules.h"

#include "format/rule-runner/EditTransaction.h"
#include "format/edits/EditedText.h"
#include "format/text/InlineBlanks.h"
#include "format/text/LineBreaks.h"
#include "format/tree/NodeSearch.h"
#include "format/rule-runner/RuleContext.h"

using namespace llvm;

namespace talvo::format {
namespace {

bool isLineBreakChar(char C) { return C == '\n' || C == '\r'; }

bool isStatementEnd(TSNode Node) {
  StringRef Type = getNodeType(Node);
  return Type == "end_of_statement" || Type == ";";
}

class SemicolonVisitor final : public RuleVisitor {
public:
  SemicolonVisitor() : RuleVisitor(RuleKind::Semicolon) {}

  NodeTypeList getNodeTypes(const StyleConfig &) const override {
    return {";"};
  }

  bool leavesNodesOf(StringRef) const override { return false; }

  void enter(const TSNode &Semicolon, RuleContext &Context) override {
    Editor &TheEditor = Context.editor;
    std::optional<TSNode> Prev = findPrevNonWhitespaceLeaf(Semicolon);
    std::optional<TSNode> Next = findNextNonWhitespaceLeaf(Semicolon);
    if (separatesStatements(TheEditor, Semicolon, Prev, Next))
      return split(Semicolon, *Prev, *Next, Context);
    if (!TheEditor.getStyle().RemoveSemicolons)
      return;
    // Without it, the continuation mark after it would start its line, or
    // the one before it would continue the statement into nothing. In fixed
    // form the mark after it is the one the conversion puts at the end of
    // a continued line, which the written text never shows: the line after
    // continues the semicolon's line, which must keep something to
    // continue.
    bool Fixed =
        TheEditor.getStyle().Language == StyleLanguage::FortranFixedForm;
    if (Next && getNodeType(*Next) == "&" &&
        ts_node_end_byte(*Next) > ts_node_start_byte(*Next) &&
        (Fixed || !isOffsetDeleted(TheEditor, ts_node_start_byte(*Next))))
      return;
    if (Prev && getNodeType(*Prev) == "&" && isContinued(*Prev, Context))
      return;
    // Text that no token of the tree holds may follow it (a backslash line
    // end that the scanner takes in after a semicolon): without the
    // semicolon it would follow the statement, and read differently.
    StringRef Text = TheEditor.getText();
    uint64_t After = ts_node_end_byte(Semicolon);
    while (After < Text.size() && isInlineBlank(Text[After]))
      ++After;
    if (After < Text.size() && !isLineBreakChar(Text[After]) && Text[After] != '!' &&
        (!Next || ts_node_start_byte(*Next) != After))
      return;
    remove(Semicolon, TheEditor);
  }

private:
  /// Removes a semicolon that separates nothing. One that starts its line
  /// (after blanks and other such semicolons) gives its place to what
  /// follows it, which the indentation rule placed there; the line it
  /// leaves empty loses its blanks too.
  static void remove(TSNode Semicolon, Editor &TheEditor) {
    StringRef Text = TheEditor.getText();
    auto [Begin, End] = getNodeByteRange(Semicolon);
    uint64_t LineStart =
        TheEditor.getLineStart(TheEditor.getPosition(Begin).line);
    uint64_t After = End;
    while (After < Text.size() && isInlineBlank(Text[After]))
      ++After;
    bool Leading = Text.slice(LineStart, Begin)
                       .find_first_not_of(" \t\v\f;") == StringRef::npos;
    bool RestEmpty = After >= Text.size() || isLineBreakChar(Text[After]);
    bool Fixed =
        TheEditor.getStyle().Language == StyleLanguage::FortranFixedForm;
    // A tab-formatted line left without a statement is the comment or
    // blank line it has become: the tab stood for the statement's columns.
    bool Dropped =
        Fixed && Leading &&
        (RestEmpty || Text.slice(After, Text.size()).starts_with("!")) &&
        dropTabLayout(TheEditor, LineStart);
    EditTransaction Transaction(TheEditor, EditKind::RemovingSemicolon,
                                TheEditor.getPosition(Begin));
    if (Leading && !RestEmpty) {
      Transaction.remove(Begin, After);
      return;
    }
    // Columns 1 to 6 of a fixed-form statement line stay as they are; those
    // of a tab-formatted line left empty go with the tab they stood for.
    removeBlanksBefore(Begin, Transaction,
                       Fixed && !RestEmpty ? LineStart + 6 : LineStart);
    if (Leading && RestEmpty) {
      // The blanks that open a line of nothing but semicolons go with the
      // last of them: the others take only the blanks after them.
      uint64_t LeadEnd = LineStart;
      while (LeadEnd < Begin && isInlineBlank(Text[LeadEnd]))
        ++LeadEnd;
      if (LeadEnd < Begin)
        Transaction.remove(LineStart, LeadEnd);
      else if (Dropped)
        Transaction.remove(LineStart, std::min(LineStart + 6, Begin));
    }
    Transaction.remove(Begin, Leading ? After : End);
  }

  /// Withdraws the undo edit that writes a tab-formatted line's tab back
  /// over columns 1 to 6 of the line starting at \p LineStart; false when
  /// there is none.
  static bool dropTabLayout(Editor &TheEditor, uint64_t LineStart) {
    const EditList &Edits = TheEditor.edits();
    for (size_t I = Edits.countBeginningBefore(LineStart); I < Edits.size();
         ++I) {
      const TextEdit &Edit = Edits[I];
      if (Edit.begin != LineStart)
        break;
      if (Edit.kind == EditKind::UndoFixedFormTranslation &&
          Edit.end == LineStart + 6 && StringRef(Edit.text).contains('\t')) {
        return TheEditor.removeEdit(TextEdit(Edit));
      }
    }
    return false;
  }

  /// Lines are those of the written text, which a lone "\r" ends too.
  static bool separatesStatements(const Editor &TheEditor, TSNode Semicolon,
                                  std::optional<TSNode> Prev,
                                  std::optional<TSNode> Next) {
    if (!Prev || !Next)
      return false;
    uint32_t Line = TheEditor.getPosition(ts_node_start_byte(Semicolon)).line;
    // The line end that ends the statement before ends on this line too.
    TextPosition PrevEnd = TheEditor.getPosition(ts_node_end_byte(*Prev));
    bool PrevOnLine = PrevEnd.line == Line &&
                      (PrevEnd.column > 1 || getNodeType(*Prev) == "&");
    bool NextOnLine =
        TheEditor.getPosition(ts_node_start_byte(*Next)).line == Line;
    if (!PrevOnLine || !NextOnLine || isStatementEnd(*Next))
      return false;
    std::optional<TSNode> Before = Prev;
    while (Before && isStatementEnd(*Before))
      Before = findPrevNonWhitespaceLeaf(*Before);
    if (!Before)
      return false;
    return getNodeType(*Prev) == "&" || getNodeType(*Next) == "&" ||
           (PrevOnLine && NextOnLine);
  }

  void split(TSNode Semicolon, TSNode Prev, TSNode Next,
             RuleContext &Context) {
    Editor &TheEditor = Context.editor;
    const StyleConfig &Style = TheEditor.getStyle();
    if (!Style.SeparateMultipleInlineStatements)
      return;
    StringRef Text = TheEditor.getText();
    auto [Begin, End] = getNodeByteRange(Semicolon);
    // In fixed form a mark after it is the one the conversion puts at the
    // end of a continued line: what follows stands on the continuation
    // line, whose mark in column 6 no line break can go before.
    if (getNodeType(Next) == "&" &&
        (Style.Language == StyleLanguage::FortranFixedForm ||
         !isOffsetDeleted(TheEditor, ts_node_start_byte(Next))))
      return;
    size_t LineEnd = findLineBreak(Text, End);
    if (Text.slice(End, LineEnd).trim(InlineBlanks).empty())
      return;
    // The statement after it, past the marks the fixed-form conversion
    // wrote; none when the continued line holds nothing but its mark.

    {
      EditTransaction Transaction(TheEditor,
                                  EditKind::MultipleStatementsPerLine,
                                  TheEditor.getPosition(Begin));
      removeBlanksBefore(Begin, Transaction);
      uint64_t After = End;
      while (After < Text.size() && isInlineBlank(Text[After]))
        ++After;
      Transaction.remove(End, After);

      uint64_t Breaks = 1;
      if (TheEditor.getAnalysis().isInBlankOrCommentRegion(Begin + 1) &&
          Style.ConsecutiveEmptyLines.BetweenProcedures)
        Breaks += *Style.ConsecutiveEmptyLines.BetweenProcedures;

      TSNode Target = Next;
      while (getNodeType(Target) == "&" &&
             isOffsetDeleted(TheEditor, ts_node_start_byte(Target))) {
        std::optional<TSNode> Sibling = findNextNonWhitespaceSibling(Target);
        if (!Sibling)
          break;
        Target = *Sibling;
      }
      if (!ts_node_eq(Target, Next))
        removeBlanksBefore(ts_node_start_byte(Target), Transaction);

      uint64_t Width =
          Context.computeIndentation(ts_node_start_byte(Target), false).first;
      StringRef LineEndText =
          Context.getNormalizedNewline().value_or(Context.newline);
      std::string Inserted;
      for (uint64_t I = 0; I < Breaks; ++I)
        Inserted += LineEndText;
      Transaction.insert(End, Inserted);
      Transaction.insertSpaces(End, Width);
    }

    if (Style.RemoveSemicolons && !isContinued(Prev, Context) &&
        !isContinued(Next, Context))
      EditTransaction(TheEditor, EditKind::RemovingSemicolon,
                      TheEditor.getPosition(Begin))
          .remove(Begin, End);
  }

  /// A continuation "&" stays next to the node.
  static bool isContinued(TSNode Node, RuleContext &Context) {
    while (getNodeType(Node) == "comment") {
      std::optional<TSNode> Sibling = findPrevNonWhitespaceSibling(Node);
      if (!Sibling)
        break;
      Node = *Sibling;
    }
    StringRef Type = getNodeType(Node);
    if (Type == "&")
      return !isOffsetDeleted(Context.editor, ts_node_start_byte(Node));
    // The ampersands of a continued literal belong to its text.
    if (Type == "string_literal" || Type == "prefixed_string_literal" ||
        Type == "hollerith_constant")
      return false;
    StringRef Text = Context.editor.getText();
    auto [Begin, End] = getNodeByteRange(Node);
    return Text.slice(std::min<uint64_t>(Begin, Text.size()),
                      std::min<uint64_t>(End, Text.size()))
        .contains('&');
  }

  static void removeBlanksBefore(uint64_t Offset, EditTransaction &Transaction,
                                 uint64_t Limit = 0) {
    StringRef Text = Transaction.getEditor().getText();
    uint64_t Begin = Offset;
    while (Begin > Limit && Begin <= Text.size() &&
           isInlineBlank(Text[Begin - 1]))
      --Begin;
    Transaction.remove(Begin, Offset);
  }
};

} // namespace

std::unique_ptr<RuleVisitor> createSemicolonVisitor() {
  return std::make_unique<SemicolonVisitor>();
}

} // namespace talvo::format

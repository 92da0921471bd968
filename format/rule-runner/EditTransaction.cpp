#include "format/rule-runner/EditTransaction.h"

#include "format/edits/EditedText.h"
#include "format/text/InlineBlanks.h"
#include "format/text/NameChars.h"
#include "format/rule-runner/LineWrapper.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/StringExtras.h"

using namespace llvm;

namespace talvo::format {

PieceKind classifyWrapPiece(StringRef NodeType) {
  if (NodeType == "comment")
    return PieceKind::Comment;
  if (NodeType == "string_literal")
    return PieceKind::String;
  return PieceKind::Code;
}

EditTransaction::EditTransaction(BaseEditor &Editor, EditKind Kind,
                                 TextPosition Position)
    : Editor(Editor), Kind(Kind), Position(Position) {
  if (registersIssue(Kind))
    Issue = Editor.addIssue(Position, Kind);
}

EditTransaction &EditTransaction::insert(uint64_t Offset, const Twine &Text,
                                         PieceKind Piece, bool EndsStatement) {
  layout(Offset, Offset, Text, Piece, EndsStatement);
  return *this;
}

EditTransaction &EditTransaction::replace(uint64_t Begin, uint64_t End,
                                          const Twine &Text, PieceKind Piece,
                                          bool EndsStatement) {
  layout(Begin, End, Text, Piece, EndsStatement);
  return *this;
}

EditTransaction &EditTransaction::insertSpaces(uint64_t Offset,
                                               unsigned Count) {
  return insert(Offset, std::string(Count, ' '), PieceKind::Code, false);
}

EditTransaction &EditTransaction::remove(uint64_t Begin, uint64_t End) {
  if (Begin != End)
    record(Begin, End, "");
  return *this;
}

bool EditTransaction::layout(uint64_t Begin, uint64_t End, const Twine &Text,
                             PieceKind Piece, bool EndsStatement,
                             bool RecordPlain) {
  SmallString<64> Storage;
  StringRef Rendered = Text.toStringRef(Storage);
  auto Plain = [&] {
    if (RecordPlain)
      record(Begin, End, Rendered);
    return false;
  };
  uint64_t Limit = Editor.getStyle().ColumnLimit;
  if (Limit == 0 || Editor.hasPendingAlignment() ||
      llvm::any_of(Rendered, [](char C) { return C == '\n' || C == '\r'; }))
    return Plain();
  // Text that ends within the limit, with room left for any wrapper's end
  // reserve, is placed as it is: the wrapper would break nothing. Most
  // edits are such, and the wrapper reads the line's indentation.
  std::optional<uint32_t> Start = getEditedColumn(Editor, Begin);
  if (!Start)
    return Plain();
  if (*Start + LineWrapper::MaxEndReserve <= Limit &&
      Rendered.size() <= Limit - *Start + 1 - LineWrapper::MaxEndReserve)
    return Plain();
  // A comment is wrapped only where it starts its line.
  if ((Piece == PieceKind::Comment || Piece == PieceKind::CommentContinuation) &&
      !StringRef(getEditedLineHead(Editor, Begin).head)
           .trim(InlineBlanks)
           .empty())
    return Plain();
  std::optional<LineWrapper> Wrapper =
      LineWrapper::create(Piece, Rendered, Begin, Editor);
  if (!Wrapper)
    return Plain();
  return Wrapper->placeText(*this, Begin, End, Rendered, EndsStatement,
                            RecordPlain, 0) > 0;
}

bool EditTransaction::insertIfUnedited(uint64_t Offset, StringRef Text,
                                       PieceKind Piece, bool EndsStatement) {
  if (Editor.isRangeEdited(Offset, Offset + Text.size()))
    return false;
  return layout(Offset, Offset, Text, Piece, EndsStatement,
                /*RecordPlain=*/false);
}

/// Text that another edit puts at \p Offset stands between the blank before
/// it and the break.
static bool hasInsertionAt(const BaseEditor &Editor, uint64_t Offset) {
  const EditList &All = Editor.edits();
  for (size_t I = All.countBeginningBefore(Offset),
              End = All.countBeginningBefore(Offset + 1);
       I < End; ++I)
    if (All[I].end == Offset && !All[I].text.empty())
      return true;
  return false;
}

/// The blanks that another edit (the spacing rule's) inserts at \p Offset:
/// a break there ends its line after them.
static std::optional<TextEdit> findBlankInsertedAt(const BaseEditor &Editor,
                                                   uint64_t Offset) {
  const EditList &All = Editor.edits();
  for (size_t I = All.countBeginningBefore(Offset),
              End = All.countBeginningBefore(Offset + 1);
       I < End; ++I) {
    const TextEdit &Edit = All[I];
    StringRef Inserted = Edit.text;
    if (Edit.begin == Offset && Edit.end == Offset && !Inserted.empty() &&
        Inserted.find_first_not_of(' ') == StringRef::npos)
      return Edit;
  }
  return std::nullopt;
}

/// The text before a break on its line that the break leaves there: past
/// columns 1-6 of a fixed-form statement line and past a directive's
/// sentinel.
static StringRef textBeforeBreak(StringRef Head, const LineWrapper &Wrapper,
                                 bool FixedForm) {
  StringRef Before = Head;
  if (FixedForm)
    Before = Before.drop_front(std::min<size_t>(6, Before.size()));
  if (Wrapper.kind == LineWrapperKind::Directive) {
    size_t At = Before.find(Wrapper.prefix);
    if (At != StringRef::npos)
      Before = Before.drop_front(At + Wrapper.prefix.size());
  }
  return Before;
}

/// A break after \p Head, the edited text before it on its line, leaves
/// text of its own on that line.
static bool leavesTextBefore(StringRef Head, const LineWrapper &Wrapper,
                             bool FixedForm) {
  if (Wrapper.kind == LineWrapperKind::Comment) {
    // Columns 1-6 of a comment line are the comment's own text; a line of
    // nothing but the comment mark and a "$" would read as a conditional
    // compilation line.
    StringRef Before = Head.ltrim(" \t\v\f");
    Before = Before.drop_front(std::min<size_t>(1, Before.size())).ltrim('$');
    return !Before.trim(" \t\v\f").empty();
  }
  // Breaking where nothing precedes on the line gains no room, and would
  // leave a line of nothing but blanks or "&", which ends the statement
  // (fixed form) or is no valid continuation (free form).
  return !textBeforeBreak(Head, Wrapper, FixedForm).trim(" \t\v\f&").empty();
}

bool EditTransaction::canBreakLine(uint64_t Offset,
                                   const LineWrapper &Wrapper) const {
  if (!getEditedColumn(Editor, Editor.getPosition(Offset)))
    return false;
  return leavesTextBefore(
      getEditedLineHead(Editor, Offset).head, Wrapper,
      Editor.getStyle().Language == StyleLanguage::FortranFixedForm);
}

/// A break of code at \p Offset would split one token, or a call of a
/// macro: in free form, the text before it and the text after it run
/// together as one name or literal ("0.5_" and "dp", "x" and "1"), as
/// written (an edit there, such as a name re-cased, replaces the token
/// whole); or \p Offset lies inside the call of a function-like
/// macro, whose arguments are the preprocessor's text, where an "&" stays
/// in the expansion.
static bool splitsToken(const BaseEditor &Editor, uint64_t Offset,
                        bool FixedForm) {
  StringRef Text = Editor.getText();
  // Fixed form reads no blanks: a token continues on the next line as it
  // is, and a statement line must end by its last column.
  if (!FixedForm && Offset > 0 && Offset < Text.size() &&
      isNameChar(Text[Offset - 1]) && isNameChar(Text[Offset]))
    return true;
  return Offset > 0 &&
         Editor.getAnalysis().preprocessorIndex.anyContains(Offset - 1,
                                                            Offset + 1);
}

void EditTransaction::breakLine(uint64_t Offset, const LineWrapper &Wrapper) {
  std::optional<uint32_t> Column = Wrapper.getKnownColumn(Editor, Offset);
  if (!Column)
    Column = getEditedColumn(Editor, Editor.getPosition(Offset));
  if (!Column)
    return;
  bool FixedForm =
      Editor.getStyle().Language == StyleLanguage::FortranFixedForm;
  EditedLineHead Head = getEditedLineHead(Editor, Offset);
  if (!leavesTextBefore(Head.head, Wrapper, FixedForm))
    return;
  if ((Wrapper.kind == LineWrapperKind::Code ||
       Wrapper.kind == LineWrapperKind::BrokenCode) &&
      splitsToken(Editor, Offset, FixedForm))
    return;
  bool AtStart = *Column == Wrapper.startColumn;
  // The column read at Offset lies before the blanks that the spacing rule
  // inserts there; the marker follows them.
  std::optional<TextEdit> InsertedBlank;
  if (Wrapper.kind == LineWrapperKind::Code ||
      Wrapper.kind == LineWrapperKind::BrokenCode)
    InsertedBlank = findBlankInsertedAt(Editor, Offset);
  uint32_t MarkerColumn =
      *Column + (InsertedBlank ? InsertedBlank->text.size() : 0);
  std::string Marker = Wrapper.endOfLineText(MarkerColumn);
  StringRef Before = textBeforeBreak(Head.head, Wrapper, FixedForm);
  // A marker that would pass the limit takes the place of the blank that
  // ends the line instead, whether the text has it or an edit inserts it.
  uint32_t Limit = Editor.getStyle().ColumnLimit;
  StringRef Text = Editor.getText();
  bool PastLimit = !Marker.empty() && Limit != 0 &&
                   MarkerColumn + Marker.size() - 1 > Limit && Offset > 0 &&
                   Before.size() > 1;
  bool ReplaceBlank = PastLimit && !InsertedBlank && Offset <= Text.size() &&
                      Text[Offset - 1] == ' ' &&
                      !Editor.isRangeEdited(Offset - 1, Offset) &&
                      !hasInsertionAt(Editor, Offset);
  if (PastLimit && InsertedBlank && Editor.removeEdit(*InsertedBlank))
    record(Offset, Offset, StringRef(Marker).ltrim(' '));
  else if (ReplaceBlank)
    record(Offset - 1, Offset, StringRef(Marker).ltrim(' '));
  else if (!Marker.empty())
    record(Offset, Offset, Marker);
  record(Offset, Offset, getLineBreakAt(Editor, Offset));
  std::string Start = Wrapper.continuationLineStart(AtStart);
  if (!Start.empty())
    record(Offset, Offset, Start);
}

void EditTransaction::record(uint64_t Begin, uint64_t End, const Twine &Text) {
  TextEdit Edit;
  if (Issue)
    Edit.issues.push_back(*Issue);
  Edit.kind = Kind;
  Edit.begin = Begin;
  Edit.end = End;
  if (Text.isSingleStringRef()) {
    Edit.text = Text.getSingleStringRef();
  } else {
    SmallString<32> Joined;
    Edit.text = Text.toStringRef(Joined);
  }
  RecordedEdit Record{Edit.kind, Edit.begin, Edit.end, Edit.text};
  if (Editor.addEdit(std::move(Edit)))
    Recorded.push_back(std::move(Record));
  else
    Merged = true;
}

void EditTransaction::cancel() {
  // The issue's handle lives on in edits that were merged into others or
  // could not be withdrawn; otherwise nothing refers to it any more.
  bool Withdrawn = !Merged;
  for (RecordedEdit &Record : Recorded) {
    // Stored edits are told apart by their kind, range and text.
    TextEdit Edit;
    Edit.kind = Record.kind;
    Edit.begin = Record.begin;
    Edit.end = Record.end;
    Edit.text = std::move(Record.text);
    Withdrawn &= Editor.removeEdit(Edit);
  }
  Recorded.clear();
  if (Issue) {
    if (Withdrawn)
      Editor.discardIssue(*Issue);
    else
      Editor.removeIssue(*Issue);
    Issue.reset();
  }
}

} // namespace talvo::format

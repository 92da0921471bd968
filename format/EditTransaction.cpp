/*
 * Groups edits of one kind so that they can be withdrawn together. The constructor registers an
 * issue for the kinds that call for one, and every insertion, replacement or removal ends in
 * record, which attaches that issue and hands the edit to the editor. Copies of the accepted edits
 * are kept, and cancel uses them to find what to take back.
 */
#include "format/EditTransaction.h"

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
  // An empty range would remove nothing, so no edit is made for it.
  if (Begin != End)
    record(Begin, End, "");
  return *this;
}

void EditTransaction::layout(uint64_t Begin, uint64_t End, const Twine &Text,
                             PieceKind, bool) {
  record(Begin, End, Text);
}

void EditTransaction::record(uint64_t Begin, uint64_t End, const Twine &Text) {
  TextEdit Edit;
  if (Issue)
    Edit.issues.push_back(*Issue);
  Edit.kind = Kind;
  Edit.begin = Begin;
  Edit.end = End;
  Text.toVector(Edit.text);
  // The editor may return no index, and then there is nothing to undo. The copy comes from the
  // editor's list because the local edit has been moved from; an index alone could go stale when
  // later edits are inserted before it.
  if (std::optional<size_t> Index = Editor.addEdit(std::move(Edit)))
    Recorded.push_back(Editor.edits()[*Index]);
}

void EditTransaction::cancel() {
  // Clearing the issue and the recorded edits makes a second cancel do nothing.
  if (Issue) {
    Editor.removeIssue(*Issue);
    Issue.reset();
  }
  for (const TextEdit &Edit : Recorded)
    Editor.removeEdit(Edit);
  Recorded.clear();
}

} // namespace talvo::format

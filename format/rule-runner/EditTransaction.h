// One finding of a rule: the issue it registers and the edits that fix it,
// withdrawn together when the rule cancels.
#ifndef TALVO_FORMAT_EDITTRANSACTION_H
#define TALVO_FORMAT_EDITTRANSACTION_H

#include "format/edits/Editor.h"

#include "llvm/ADT/Twine.h"

namespace talvo::format {

class LineWrapper;

/// What a piece of inserted text is, for the line wrapper.
enum class PieceKind : uint8_t {
  Comment = 0,
  CommentContinuation = 1,
  Code = 2,
  String = 3
};

/// "comment" gives Comment, "string_literal" String, anything else Code.
PieceKind classifyWrapPiece(llvm::StringRef NodeType);

class EditTransaction {
public:
  /// Registers the issue unless \p Kind registers none (0 and 5).
  EditTransaction(BaseEditor &Editor, EditKind Kind, TextPosition Position);

  EditTransaction &insert(uint64_t Offset, const llvm::Twine &Text,
                          PieceKind Piece = PieceKind::Code,
                          bool EndsStatement = false);
  EditTransaction &replace(uint64_t Begin, uint64_t End,
                           const llvm::Twine &Text,
                           PieceKind Piece = PieceKind::Code,
                           bool EndsStatement = false);
  EditTransaction &insertSpaces(uint64_t Offset, unsigned Count);
  EditTransaction &remove(uint64_t Begin, uint64_t End);
  /// Lays out the text that already stands at \p Offset: when a pending
  /// edit overlaps it, nothing happens; otherwise line breaks go before or
  /// inside it where it passes the column limit. True when some did.
  bool insertIfUnedited(uint64_t Offset, llvm::StringRef Text,
                        PieceKind Piece, bool EndsStatement);
  /// Records a line break with its continuation markers at \p Offset.
  void breakLine(uint64_t Offset, const LineWrapper &Wrapper);
  /// A break at \p Offset leaves text of its own on the line before it
  /// (breakLine records nothing otherwise).
  bool canBreakLine(uint64_t Offset, const LineWrapper &Wrapper) const;
  /// The edit primitive: hands one edit to the editor.
  void record(uint64_t Begin, uint64_t End, const llvm::Twine &Text);
  /// Withdraws the issue and the edits this transaction stored.
  void cancel();

  EditKind getKind() const { return Kind; }
  TextPosition getPosition() const { return Position; }
  BaseEditor &getEditor() const { return Editor; }

private:
  /// Lays text out against the column limit; answers whether the line
  /// wrapper broke the line. With \p RecordPlain clear only line breaks
  /// are recorded.
  bool layout(uint64_t Begin, uint64_t End, const llvm::Twine &Text,
              PieceKind Piece, bool EndsStatement, bool RecordPlain = true);

  BaseEditor &Editor;
  EditKind Kind;
  TextPosition Position;
  std::optional<IssueHandle> Issue;
  /// What identifies each edit this transaction stored, to withdraw it.
  struct RecordedEdit {
    EditKind kind;
    uint64_t begin;
    uint64_t end;
    EditText text;
  };
  /// A line break records up to three edits.
  llvm::SmallVector<RecordedEdit, 3> Recorded;
  /// Some edit was merged into one stored before.
  bool Merged = false;
};

} // namespace talvo::format

#endif

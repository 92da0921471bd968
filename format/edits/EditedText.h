// Questions about the text as it will read once the pending edits apply,
// answered from the edits without building that text. Offsets are those of
// the unedited text.
#ifndef TALVO_FORMAT_EDITEDTEXT_H
#define TALVO_FORMAT_EDITEDTEXT_H

#include "format/edits/Editor.h"

#include "llvm/ADT/SmallString.h"

#include <tree_sitter/api.h>

#include <optional>
#include <string>

namespace talvo::format {

/// The line break `EndOfLineNormalization` asks for in \p Text: none under
/// Preserve, or when autodetection finds no line break.
std::optional<llvm::StringRef> getNormalizedLineBreak(const StyleConfig &Style,
                                                      llvm::StringRef Text);

/// The line break for a line broken at \p Offset: the normalized one, or
/// else the one that ends the line holding the offset, so that a broken line
/// keeps the file's line ends.
llvm::StringRef getLineBreakAt(const BaseEditor &Editor, uint64_t Offset);

/// Some pending removal (an edit with an empty text) covers \p Offset, both
/// ends included.
bool isOffsetDeleted(const BaseEditor &Editor, uint64_t Offset);

/// Some pending removal takes away the byte at \p Offset: the offset lies
/// in [begin, end) of an edit with an empty text.
bool isByteRemoved(const BaseEditor &Editor, uint64_t Offset);

/// Whether the edited text between two offsets will hold a line break; none
/// when \p From comes after \p To.
std::optional<bool> breaksLineBetween(const BaseEditor &Editor, uint64_t From,
                                      uint64_t To);
std::optional<bool> breaksLineBetween(const BaseEditor &Editor,
                                      TextPosition From, TextPosition To);

/// Whether some pending edit that adds or removes line breaks reaches into
/// the source line \p Line, its line break included.
bool hasBreakEditsOnLine(const BaseEditor &Editor, uint32_t Line);

/// `breaksLineBetween` for the many short ranges of a walk through the
/// text: a range within one source line breaks no line when no edit that
/// adds or removes line breaks reaches into that line. The answer for the
/// line asked about last is kept while no such edit comes or goes.
class LineBreakCache {
public:
  std::optional<bool> breaksLineBetween(const BaseEditor &Editor,
                                        uint64_t From, uint64_t To);

private:
  const EditList *List = nullptr;
  uint64_t BreakGeneration = 0;
  uint32_t Line = 0;
  /// No edit that adds or removes line breaks reaches into `Line`.
  bool Clean = false;
};

/// The 1-based line \p Offset will be on; none when an edit that moves text
/// replaces it.
std::optional<uint32_t> getEditedLine(const BaseEditor &Editor,
                                      uint64_t Offset);

/// The 1-based column \p Offset will have; none when an edit replaces it.
/// Text inserted at the offset comes before it.
std::optional<uint32_t> getEditedColumn(const BaseEditor &Editor,
                                        uint64_t Offset);
std::optional<uint32_t> getEditedColumn(const BaseEditor &Editor,
                                        TextPosition Position);

/// Whether every node on one source line ends well within the limit, as
/// the pending edits stand at one generation of the edit list.
struct LineBound {
  uint32_t line = 0;
  uint64_t generation = 0;
  /// Where the line starts.
  uint64_t start = 0;
  /// Where the line's text ends, before its line break.
  uint64_t contentEnd = 0;
  bool fits = false;
  /// Whether `fitEnd` holds.
  bool partFits = false;
  /// With `partFits`: a node on the line that ends by this offset cannot
  /// reach the limit either (the line's end when it `fits`).
  uint64_t fitEnd = 0;
};

/// A source line whose edited length cannot reach \p Limit: the line, one
/// column, and what the edits on it add at most. A node that lies on the
/// line starts at an edited column no greater than its source column plus
/// those additions (or has none), and its text ends by the line's end. An
/// edit that breaks or joins lines, or reaches in from an earlier line,
/// leaves the question to the nodes. A line that may reach the limit still
/// bounds the nodes that end early enough on it.
LineBound boundLine(const BaseEditor &Editor, uint32_t Line, uint32_t Limit);

/// A comment whose start a pending undo of comment modernization covers.
bool isCommentModernizationUndone(const BaseEditor &Editor, TSNode Node);

/// The edited text of the line that holds \p Offset, from its start up to
/// the offset, and the last character of the line before it.
struct EditedLineHead {
  /// Inline for a line of usual length: a layout search asks for many.
  llvm::SmallString<128> head;
  /// No line break precedes the offset.
  bool firstLine = true;
  /// The character just before the line break that ends the previous line.
  char beforeBreak = 0;
  /// The previous line is a comment line; only told when it ends in "&".
  bool previousIsComment = false;
};
EditedLineHead getEditedLineHead(const BaseEditor &Editor, uint64_t Offset);

} // namespace talvo::format

#endif

// Questions about the text as it will read once the pending edits apply,
// answered from the edits without building that text.
#ifndef TALVO_FORMAT_EDITEDTEXTQUERIES_H
#define TALVO_FORMAT_EDITEDTEXTQUERIES_H

#include "format/Editor.h"

#include <optional>
#include <string>

namespace talvo::format {

/// The column a position will have in the edited text; none when a pending
/// edit replaces the place.
std::optional<uint32_t> getEditedColumn(const BaseEditor &Editor,
                                        TextPosition Position);

/// Whether the edited text between two positions will hold a line break;
/// none when \p From comes after \p To. Non-strict: places inside replaced
/// text are answered too.
std::optional<bool> breaksLineBetween(const BaseEditor &Editor,
                                      TextPosition From, TextPosition To);

/// The edited text of the line that holds \p Offset, from its start up to
/// the offset, and the last character of the line before it.
struct EditedLineHead {
  std::string head;
  /// No line break precedes the offset.
  bool firstLine = true;
  /// The character just before the line break that ends the previous line.
  char beforeBreak = 0;
};
EditedLineHead getEditedLineHead(const BaseEditor &Editor, uint64_t Offset);

} // namespace talvo::format

#endif

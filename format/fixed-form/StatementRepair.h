// Fixed-form statements that the grammar reads only once the blanks that
// fixed form ignores are gone ("program lammps to cfg", "fout ierr") or once
// a token split over a continuation line is whole again (". " at the end of
// one line, "AND." on the next). The repairs rewrite the converted text that
// is parsed; undo edits bring the written text back to the source.
#ifndef TALVO_FORMAT_STATEMENTREPAIR_H
#define TALVO_FORMAT_STATEMENTREPAIR_H

#include "format/fixed-form/FixedFormConversion.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Support/MemoryBuffer.h"

#include <tree_sitter/api.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace talvo::format {

/// [begin, end) of the converted text becomes `text`.
struct TextRewrite {
  uint64_t begin = 0;
  uint64_t end = 0;
  std::string text;
};

using StatementRepair = llvm::SmallVector<TextRewrite, 4>;

/// The lines of the converted fixed-form statement around \p Offset, its
/// continuation lines included: from the start of its first line to the end
/// of its last line's text (the line end left out).
ByteRange findConvertedStatement(llvm::StringRef Text, uint64_t Offset);

/// The start of the converted statement after the one around \p Offset;
/// none at the end of the text.
std::optional<uint64_t> findNextConvertedStatement(llvm::StringRef Text,
                                                   uint64_t Offset);

/// The repairs to try, in order, on the statement with a syntax error at
/// \p ErrorOffset of the converted text \p Text: every token that a line
/// break splits (a name, number or dotted operator, a real literal split
/// at or in its exponent, a two-character operator) moved whole to the
/// start of its continuation line, all at once, then those next to the
/// error one by one, then the blanks between names or numbers outside
/// character literals and not after the keywords that open the statement
/// joined, nearest to the error first. None for a
/// statement with a Hollerith constant, FORMAT descriptors or a character
/// literal continued over a line end, whose blanks may be data.
std::vector<StatementRepair> findStatementRepairs(llvm::StringRef Text,
                                                  uint64_t ErrorOffset);

/// The statements of the converted fixed-form text \p Text that a line
/// break splits inside a name, dotted operator or number where a line's
/// statement field fills it up to column \p LineLength and the
/// continuation line's starts in column 7, as code that writes lines of
/// fixed length does; a keyword before the break may end where the writer
/// meant it to. For each, the offset of its first continuation line's code after
/// such a split. The compiler reads the token whole.
std::vector<uint64_t> findLineLengthSplits(llvm::StringRef Text,
                                           uint32_t LineLength);

/// The undo edits of a converted text, sorted to tell quickly whether
/// rewrites would overlap one of them.
class UndoEditIndex {
public:
  explicit UndoEditIndex(llvm::ArrayRef<TextEdit> UndoEdits);
  /// Whether some edit overlaps one of \p Rewrites (in text order).
  bool overlaps(llvm::ArrayRef<TextRewrite> Rewrites) const;

private:
  /// [begin, end) of each edit, by start.
  std::vector<std::pair<uint64_t, uint64_t>> Edits;
  /// Reach[I]: the furthest end of the first I + 1 edits.
  std::vector<uint64_t> Reach;
};

/// Whether \p Repair joins blanks (rather than a split token): such repairs
/// come after the others.
bool joinsBlanks(llvm::ArrayRef<TextRewrite> Repair);

/// Whether \p Repair (of the converted text \p Text) joins blanks next to
/// a word that may be a keyword ("CHARACTER*8 FUNCTION F" joined reads as
/// a declaration of FUNCTIONF).
bool joinsKeyword(llvm::StringRef Text, llvm::ArrayRef<TextRewrite> Repair);

/// \p Text with \p Repair (rewrites in text order, none overlapping) applied,
/// in a buffer of its own named \p Name.
std::unique_ptr<llvm::MemoryBuffer>
rewriteConvertedText(llvm::StringRef Text, llvm::ArrayRef<TextRewrite> Repair,
                     llvm::StringRef Name);

/// Records \p Repair (rewrites in text order, none overlapping) of \p Text
/// in \p Tree, a tree of \p Text, so that a parse of the rewritten text
/// may reuse the nodes the rewrites leave alone. Its node copies come from
/// the arena in use.
void recordRepairInTree(TSTree *Tree, llvm::StringRef Text,
                        llvm::ArrayRef<TextRewrite> Repair);

/// Where the range [\p Begin, \p End) of the converted text lies once
/// \p Repair is applied, as applyStatementRepair moves undo edits.
std::pair<uint64_t, uint64_t>
mapRangeThroughRepair(llvm::ArrayRef<TextRewrite> Repair, uint64_t Begin,
                      uint64_t End);

/// Applies \p Repair (rewrites in text order, none overlapping; those of
/// several statements may go together) to \p Text
/// and moves the offsets of \p Converted's undo edits, line mappings,
/// protected ranges and seed errors with it; each rewrite gets an undo edit.
/// False, with nothing changed, when an undo edit overlaps a rewrite.
bool applyStatementRepair(std::string &Text, ConvertedSource &Converted,
                          llvm::ArrayRef<TextRewrite> Repair);

} // namespace talvo::format

#endif

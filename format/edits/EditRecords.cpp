/*
 * Turns an edit kind into its fixed message by using the enum's numeric value as an index into a
 * table.
 */
#include "format/edits/EditRecords.h"

#include "llvm/Support/ErrorHandling.h"

namespace talvo::format {

llvm::StringRef getEditKindMessage(EditKind Kind) {
  // The order must match the values of EditKind: a kind added or moved there needs the same change
  // here, or later kinds get a neighbour's message. The 29 entries cover values 0 to 28;
  // OperatorSpacing, 22, picks "Incorrect spacing around operator".
  static constexpr const char *Messages[] = {
      "Misaligned ampersand ",
      "The casing of the identifier is not following the rules",
      "The casing of the keyword is not following the rules",
      "Line exceeds the column limit",
      "Modernizing comment",
      "Continuation line",
      "Should add '::' before a variable identifier",
      "Incorrect end statement separation",
      "Adding missing tokens to end statement",
      "Removing extra tokens from end statement",
      "Several consecutive whitespace",
      "Several consecutive empty lines",
      "Trailing whitespace",
      "Fixed form label misaligned",
      "Inconsitent end of line",
      "Indentation does not match",
      "Missing kind= keyword prefix",
      "Found optional kind= keyword prefix",
      "Missing empty lines",
      "Math expression operators are not aligned",
      "Removing semicolon",
      "Multiple statements per line should be broken into several lines",
      "Incorrect spacing around operator",
      "Textual operator instead of symbolic",
      "Undoing comment modernization",
      "Undoing continuation ampersand",
      "Undoing directive ampersand",
      "Undoing fixed form translation",
      "Undoing commented preprocessor directive",
  };
  auto Index = static_cast<unsigned>(Kind);
  // Only a value outside the table, such as 29, gets here; llvm_unreachable reports no error the
  // caller could handle.
  if (Index >= std::size(Messages))
    llvm_unreachable("no message for this edit kind");
  return Messages[Index];
}

} // namespace talvo::format

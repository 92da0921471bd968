// Macro text that the grammar cannot read where it stands, hidden behind
// text it reads there, and given back once the file is formatted:
//  - a line that is a macro's call alone, "DECLARE(a, n)" (or a macro's
//    name alone), may stand for a declaration as well as a statement: it is
//    read as an INCLUDE line, which may stand anywhere;
//  - a macro with a kind selector or arguments that begins a declaration,
//    "MATH_TYPE(kind=rk) :: a", is read as one macro name of a type.
// The rules leave both as they are: a file name is never split or re-cased,
// a macro name never re-cased or broken.
#ifndef TALVO_FORMAT_MACROMASKING_H
#define TALVO_FORMAT_MACROMASKING_H

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"

#include <optional>
#include <string>
#include <vector>

namespace talvo::format {

/// One piece of macro text and what stands for it.
struct MaskedMacro {
  std::string original;
  /// The text that stands for it: an INCLUDE line's file name (quotes
  /// included) or a macro name of a type.
  std::string mask;
  /// Whether the mask is a file name, which the INCLUDE keyword precedes.
  bool included = false;
};

struct MaskedSource {
  /// The text with every piece replaced.
  std::string text;
  std::vector<MaskedMacro> pieces;
  /// The names that stand for types, to be declared as macros for the
  /// parse of `text`.
  std::vector<std::string> typeNames;
};

/// Replaces the macro text of \p Text that the parse cannot read: the lines
/// that are a call of one of \p Macros alone (or its name alone), and such
/// a call that begins a declaration (attributes, "::" or a name after it).
/// None when nothing is replaced, or when the text already holds something
/// that looks like a mask.
std::optional<MaskedSource> maskMacroText(llvm::StringRef Text,
                                          llvm::ArrayRef<std::string> Macros,
                                          bool FixedForm);

/// The formatted text of a masked source with each piece given back; none
/// when a mask is not found once, whole and where it may stand.
std::optional<std::string> unmaskMacroText(llvm::StringRef Formatted,
                                           const MaskedSource &Masked);

} // namespace talvo::format

#endif

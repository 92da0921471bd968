// Macro text that the grammar cannot read where it stands, hidden behind
// text it reads there, and given back once the file is formatted:
//  - a line that is a macro's call alone, "DECLARE(a, n)" (or a macro's
//    name alone), may stand for a declaration as well as a statement: it is
//    read as an INCLUDE line, which may stand anywhere;
//  - a macro with a kind selector or arguments that begins a declaration,
//    "MATH_TYPE(kind=rk) :: a", is read as one macro name of a type;
//  - a macro that is the type of a function, "PetscReal function f(x)",
//    is read as a derived type, "type(name)";
//  - a macro after a declaration's type that expands to ", attribute",
//    "integer PRIVATE_IF_ABLE :: n", is read as an attribute after a comma.
// The rules leave them as they are: a file name is never split or
// re-cased, a macro name never re-cased or broken, a type's name never
// broken.
#ifndef TALVO_FORMAT_MACROMASKING_H
#define TALVO_FORMAT_MACROMASKING_H

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/STLFunctionalExtras.h"
#include "llvm/ADT/StringRef.h"

#include <optional>
#include <string>
#include <vector>

namespace talvo::format {

/// What stands for a piece of macro text.
enum class MacroMaskKind : uint8_t {
  /// An INCLUDE line: the mask is its file name, quotes included.
  IncludeLine,
  /// A macro name of a type.
  TypeMacro,
  /// The name of "type(name)".
  DerivedType,
  /// A macro name of an attribute after a comma, which stands for the
  /// blank before the macro.
  AttributeMacro,
};

/// One piece of macro text and what stands for it.
struct MaskedMacro {
  std::string original;
  /// The file name or the name that stands for it.
  std::string mask;
  MacroMaskKind kind = MacroMaskKind::IncludeLine;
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
/// a call that begins a declaration (attributes, "::" or a name after it),
/// and one of them, with or without arguments, that is a function's type.
/// None when nothing is replaced, or when the text already holds something
/// that looks like a mask.
std::optional<MaskedSource> maskMacroText(llvm::StringRef Text,
                                          llvm::ArrayRef<std::string> Macros,
                                          bool FixedForm);

/// The words of \p Text that can only be macros: the first word of a
/// statement, no keyword by \p IsKeyword, that "::" follows, or its
/// parenthesised arguments and then "::"; in free form also a comma or,
/// after a blank, a name (in fixed form blanks part no words).
std::vector<std::string>
guessMacroTypeNames(llvm::StringRef Text, bool FixedForm,
                    llvm::function_ref<bool(llvm::StringRef)> IsKeyword);

/// The formatted text of a masked source with each piece given back; none
/// when a mask is not found once, whole and where it may stand.
std::optional<std::string> unmaskMacroText(llvm::StringRef Formatted,
                                           const MaskedSource &Masked);

} // namespace talvo::format

#endif

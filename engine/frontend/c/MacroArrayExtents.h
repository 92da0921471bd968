// The extents of a C array that a function-like macro declares, as in
// "double DECLARE_2D(a, N, M, n, m)": read from the macro's expansion of
// the declaration, so that a data clause can name them as the source does
// ("N" and "M", which the compiler expands in the directive as well).
#ifndef ZQ_FRONTEND_C_MACROARRAYEXTENTS_H
#define ZQ_FRONTEND_C_MACROARRAYEXTENTS_H

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

/// One "#define NAME(params) body" of a source text.
struct FunctionMacro {
  std::vector<std::string> Params;
  std::string Body; // blanks runs made one space
  bool Variadic = false;

  bool operator==(const FunctionMacro &) const = default;
};

/// Every definition of each function-like macro that a set of texts writes.
using FunctionMacros = std::map<std::string, std::vector<FunctionMacro>, std::less<>>;

/// Adds the function-like macros Text defines (continuation lines joined,
/// comments left out) to Out.
void collectFunctionMacros(std::string_view Text, FunctionMacros &Out);

/// The extents, outermost first, of the array Name whose declarator stands
/// at NameOffset of Text as an argument of a function-like macro call; the
/// macro's expansion (nested calls followed) must write "Name[e1][e2]...".
/// None when the call, a unique definition of each macro, or the brackets
/// are not found, or a definition pastes or stringizes its parameters.
std::optional<std::vector<std::string>>
arrayExtentsThroughMacros(std::string_view Text, size_t NameOffset, std::string_view Name,
                          const FunctionMacros &Macros);

} // namespace zq

#endif

// Fortran comment directives as lines a compiler accepts: in free form
// indented like the code and continued with "&" past 132 columns; in fixed
// form starting in column 1 and continued past 72 columns with the sentinel
// followed by "&" in column 6.
#ifndef ZQ_CODEGEN_FORTRANDIRECTIVELINES_H
#define ZQ_CODEGEN_FORTRANDIRECTIVELINES_H

#include <string>
#include <string_view>

namespace zq {

/// The lines (each ending in a line break) of the directive Sentinel Text,
/// e.g. "!$omp" "parallel do private(i)".
std::string fortranDirectiveLines(std::string_view Sentinel, std::string_view Text,
                                  std::string_view Indent, bool FixedForm);

} // namespace zq

#endif

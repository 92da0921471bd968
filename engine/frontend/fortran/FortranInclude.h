// Fortran's own INCLUDE line: "include 'file'" (any letter case), which the
// compiler replaces by the file's text.
#ifndef ZQ_FRONTEND_FORTRAN_FORTRANINCLUDE_H
#define ZQ_FRONTEND_FORTRAN_FORTRANINCLUDE_H

#include <optional>
#include <string>
#include <string_view>

namespace zq {

struct FortranIncludeLine {
  std::string Name;  // the file name as written (doubled quotes undone)
  size_t Column = 0; // 0-based offset of the opening quote in the line
};

/// The include line that Line is, if it is one. In fixed form the statement
/// starts in column 7 (a label may stand in columns 1-5) and comment lines
/// are never include lines.
std::optional<FortranIncludeLine> parseFortranIncludeLine(std::string_view Line, bool FixedForm);

} // namespace zq

#endif

// OpenMP's conditional compilation in Fortran: with OpenMP on, a line that
// starts with the sentinel "!$" (in fixed form also "c$" and "*$") followed
// by a blank is code, the sentinel read as two blanks; without, it is a
// comment.
#ifndef ZQ_FRONTEND_FORTRAN_OPENMPCONDITIONALLINES_H
#define ZQ_FRONTEND_FORTRAN_OPENMPCONDITIONALLINES_H

#include <string>
#include <string_view>

namespace zq {

/// Where the sentinel of a conditional line starts in Line, or npos when
/// Line is no conditional line.
size_t openMPConditionalSentinelAt(std::string_view Line, bool FixedForm);

/// Turns the conditional lines of Text into code: each sentinel becomes two
/// blanks, so that every byte keeps its offset. Directive lines ("!$omp",
/// "c$acc") stay as they are.
void enableOpenMPConditionalLines(std::string &Text, bool FixedForm);

} // namespace zq

#endif

// Free-form continuations that split a token (a name, a number, a literal)
// with blank or comment lines between its two parts: "foo_&", a blank line or
// a comment, then "&bar". The compiler joins the parts across those lines;
// the parser joins a split token only where the continued line follows at
// once, so the lines between move after the continued line.
#ifndef ZQ_FRONTEND_FORTRAN_SPLITCONTINUATIONS_H
#define ZQ_FRONTEND_FORTRAN_SPLITCONTINUATIONS_H

#include "frontend/fortran/FixedForm.h"

#include <string_view>

namespace zq {

/// The text with the blank and comment lines inside each split token moved
/// after the line that completes it, and the offsets of the moved bytes;
/// the same bytes, so the same length. Text without such a split comes back
/// as it is, with no offsets.
FreeFormText joinSplitFreeFormTokens(std::string_view Text);

} // namespace zq

#endif

// Where a comment begins on a line of Fortran source.
#ifndef ZQ_MODEL_FORTRANCOMMENT_H
#define ZQ_MODEL_FORTRANCOMMENT_H

#include <cstddef>
#include <string_view>

namespace zq {

/// The offset of the "!" that starts a comment on Line, outside character
/// literals, scanning from column From + 1 (6 skips the label and
/// continuation columns of a fixed-form line); npos when there is none.
size_t fortranCommentStart(std::string_view Line, size_t From = 0);

} // namespace zq

#endif

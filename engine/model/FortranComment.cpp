// Comments on lines of Fortran source.
#include "model/FortranComment.h"

namespace zq {

size_t fortranCommentStart(std::string_view Line, size_t From) {
  char Quote = 0;
  for (size_t I = From; I < Line.size(); ++I) {
    char C = Line[I];
    if (Quote) {
      // A doubled quote closes the literal and reopens it at once, so in 'it''s ! here' the mark
      // stays inside.
      if (C == Quote)
        Quote = 0;
    } else if (C == '\'' || C == '"') {
      Quote = C;
    } else if (C == '!') {
      return I;
    }
  }
  return std::string_view::npos;
}

} // namespace zq

// The characters of Fortran names: ASCII letters, digits and the
// underscore, whatever the locale.
#ifndef TALVO_FORMAT_NAMECHARS_H
#define TALVO_FORMAT_NAMECHARS_H

#include "llvm/ADT/StringExtras.h"

namespace talvo::format {

inline bool isNameStart(char C) { return llvm::isAlpha(C) || C == '_'; }

inline bool isNameChar(char C) { return llvm::isAlnum(C) || C == '_'; }

} // namespace talvo::format

#endif

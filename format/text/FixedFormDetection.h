// Whether a text reads as fixed-form Fortran.
#ifndef TALVO_FORMAT_FIXEDFORMDETECTION_H
#define TALVO_FORMAT_FIXEDFORMDETECTION_H

#include "llvm/ADT/StringRef.h"

#include <cstdint>

namespace talvo::format {

/// True when every line up to line \p MaxLine is consistent with fixed-form
/// source: comments, directives, and statements whose label field holds at
/// most a number.
bool looksLikeFixedForm(llvm::StringRef Text, uint64_t MaxLine);

} // namespace talvo::format

#endif

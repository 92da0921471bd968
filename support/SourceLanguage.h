// The source languages of invocations and files, numbered as in the
// analysis library.
#ifndef TALVO_SUPPORT_SOURCELANGUAGE_H
#define TALVO_SUPPORT_SOURCELANGUAGE_H

#include <cstdint>

namespace talvo {

enum class SourceLanguage : int32_t { C = 0, Cxx = 1, Fortran = 2, Other = 3 };

} // namespace talvo

#endif

// The language of a source file, from its extension.
#ifndef ZQ_MODEL_SOURCELANGUAGE_H
#define ZQ_MODEL_SOURCELANGUAGE_H

#include <string_view>

namespace zq {

/// SourceLanguage of the C interface.
enum Language : int { LangC = 0, LangCxx = 1, LangFortran = 2, LangOther = 3 };

/// The language of a source file by its extension; LangOther for anything
/// that is not a C, C++ or Fortran source.
Language languageOfPath(std::string_view Path);

/// Whether Fortran sources of this extension go through the preprocessor.
bool isPreprocessedFortran(std::string_view Path);

/// Whether Fortran sources of this extension are fixed form (.f, .for, .ftn,
/// .f77, .fpp and their upper-case spellings).
bool isFixedFormFortran(std::string_view Path);

} // namespace zq

#endif

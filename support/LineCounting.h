// Lines of code of C, C++ and Fortran text: lines that hold something other
// than blanks and comments.
#ifndef TALVO_SUPPORT_LINECOUNTING_H
#define TALVO_SUPPORT_LINECOUNTING_H

#include "support/SourceLanguage.h"

#include "llvm/ADT/StringRef.h"

#include <cstdint>

namespace talvo {

/// C and C++: comments and blank lines do not count; preprocessor lines do.
/// A statement spread over lines by a comment or a string literal counts
/// once.
uint32_t countCSourceLines(llvm::StringRef Text);

/// Fortran: "!" comments and blank lines do not count, except "!omp" and
/// "!hpf" directive comments. Character strings are not recognised. In
/// fixed form a line with "C", "c", "*" or "!" in column 1 is a comment as a
/// whole, unless it is a "$omp", "$acc" or "$hpf" directive.
uint32_t countFortranSourceLines(llvm::StringRef Text, bool FixedForm = false);

/// True for the extensions of fixed-form Fortran sources (".f", ".for",
/// ".f77", ".ftn", ".fpp", in either case).
bool hasFixedFormExtension(llvm::StringRef Path);

/// Lines of code of a file: the C counter for C and C++, the Fortran counter
/// for Fortran (fixed form after the file's extension); 0 for other
/// languages and for a file that cannot be read.
uint32_t countFileLinesOfCode(llvm::StringRef Path, SourceLanguage Language);

} // namespace talvo

#endif

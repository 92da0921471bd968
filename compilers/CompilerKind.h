// Kinds of target compilers, their recognition by executable name and the
// source languages each kind compiles.
#ifndef TALVO_COMPILERS_COMPILERKIND_H
#define TALVO_COMPILERS_COMPILERKIND_H

#include "support/SourceLanguage.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"

#include <cstdint>
#include <optional>

namespace talvo {

/// Numbered as in the analysis library, which owns the display names.
enum class SupportedCompilerKind : int32_t {
  None = 0,
  Clang = 1,
  ClangCxx = 2,
  ClangCl = 3,
  AppleClang = 4,
  AppleClangCxx = 5,
  Flang = 6,
  Gcc = 7,
  Gxx = 8,
  Gfortran = 9,
  Icc = 10,
  Icpc = 11,
  Ifort = 12,
  Icx = 13,
  Icpx = 14,
  Ifx = 15,
  Cl = 16,
  Reserved17 = 17,
  CrayFtn = 18,
  Reserved19 = 19,
  Reserved20 = 20,
  Nvfortran = 21,
};

constexpr int32_t LastSupportedCompilerKind = 21;

/// The kind of a bare executable name ("gcc", "clang++", "f95", ...), by
/// exact, case-sensitive comparison.
std::optional<SupportedCompilerKind> matchCompilerName(llvm::StringRef Name);

/// The kind of the file-name part of a compiler path: tolerates a ".exe"
/// extension, a version suffix (gcc-12, clang++-15) and a target prefix
/// (x86_64-linux-gnu-gcc). None when nothing matches.
SupportedCompilerKind detectCompilerKind(llvm::StringRef FileName);

/// The languages a kind compiles, the main one first.
llvm::SmallVector<SourceLanguage, 2>
getCompilerLanguages(SupportedCompilerKind Kind);

/// True when Kind cannot compile Language; never for Other.
bool isLanguageUnsupported(SupportedCompilerKind Kind, SourceLanguage Language);

} // namespace talvo

#endif

/*
 * Recognizes a compiler by its executable's file name and tells which languages that kind
 * compiles. Detection strips one decoration at a time, the .exe extension, a version suffix, then
 * a target prefix, and compares what is left with a fixed name table after each step. The language
 * check is a lookup in the kind's list.
 */
#include "compilers/CompilerKind.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/StringSwitch.h"
#include "llvm/Support/Regex.h"

using namespace llvm;

namespace talvo {

std::optional<SupportedCompilerKind> matchCompilerName(StringRef Name) {
  using K = SupportedCompilerKind;
  // The Apple kinds have no entry, so "clang" gives Clang even for Apple's.
  return StringSwitch<std::optional<K>>(Name)
      .Case("clang", K::Clang)
      .Case("clang++", K::ClangCxx)
      .Case("clang-cl", K::ClangCl)
      .Case("flang", K::Flang)
      .Cases("gcc", "cc", K::Gcc)
      .Cases("g++", "c++", K::Gxx)
      .Cases("gfortran", "f95", K::Gfortran)
      .Case("icc", K::Icc)
      .Case("icpc", K::Icpc)
      .Case("ifort", K::Ifort)
      .Case("icx", K::Icx)
      .Case("icpx", K::Icpx)
      .Case("ifx", K::Ifx)
      .Case("cl", K::Cl)
      .Cases("ftn", "ftnfe", "crayftn", K::CrayFtn)
      .Case("nvfortran", K::Nvfortran)
      .Default(std::nullopt);
}

SupportedCompilerKind detectCompilerKind(StringRef FileName) {
  StringRef Name = FileName;
  if (Name.ends_with_insensitive(".exe"))
    Name = Name.drop_back(4);
  // The undecorated name goes first because stripping would spoil some names: f95 would lose its
  // digits and clang-cl would be cut down to cl.
  if (auto Kind = matchCompilerName(Name))
    return *Kind;

  // A version suffix: gcc-11, gcc11.2, clang++-15.
  static const Regex VersionSuffix("-?[0-9.]+$");
  SmallVector<StringRef, 1> Match;
  if (VersionSuffix.match(Name, &Match)) {
    // The shortened name is kept for the prefix step: x86_64-linux-gnu-gcc-12 becomes
    // x86_64-linux-gnu-gcc here and gcc below.
    Name = Name.drop_back(Match[0].size());
    if (auto Kind = matchCompilerName(Name))
      return *Kind;
  }

  // A target prefix: x86_64-linux-gnu-gcc.
  size_t Dash = Name.rfind('-');
  StringRef Last = Dash == StringRef::npos ? StringRef() : Name.substr(Dash + 1);
  return matchCompilerName(Last).value_or(SupportedCompilerKind::None);
}

SmallVector<SourceLanguage, 2> getCompilerLanguages(SupportedCompilerKind Kind) {
  using K = SupportedCompilerKind;
  using L = SourceLanguage;
  switch (Kind) {
  case K::None:
    return {};
  case K::Clang:
  case K::AppleClang:
  case K::Gcc:
  case K::Icc:
  case K::Icx:
  case K::Reserved19:
    return {L::C};
  case K::ClangCxx:
  case K::AppleClangCxx:
  case K::Gxx:
  case K::Icpc:
  case K::Icpx:
  case K::Reserved20:
    return {L::Cxx, L::C};
  case K::ClangCl:
  case K::Cl:
  case K::Reserved17:
    return {L::C, L::Cxx};
  case K::Flang:
  case K::Gfortran:
  case K::Ifort:
  case K::Ifx:
  case K::CrayFtn:
  case K::Nvfortran:
    return {L::Fortran};
  }
  return {};
}

bool isLanguageUnsupported(SupportedCompilerKind Kind, SourceLanguage Language) {
  // Other passes for every kind, even None, whose empty list rejects the remaining languages.
  if (Language == SourceLanguage::Other)
    return false;
  return !llvm::is_contained(getCompilerLanguages(Kind), Language);
}

} // namespace talvo

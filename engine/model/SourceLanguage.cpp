// Source languages by file extension.
#include "model/SourceLanguage.h"

#include <algorithm>
#include <string>

namespace zq {

// Takes what follows the last dot of the last path component, so a dot in a directory name does
// not count: "a.d/x.tar.c" gives "c" and "a.d/make" gives an empty view.
static std::string_view extensionOf(std::string_view Path) {
  size_t Slash = Path.find_last_of('/');
  std::string_view Name = Slash == std::string_view::npos ? Path : Path.substr(Slash + 1);
  size_t Dot = Name.find_last_of('.');
  // A name whose only dot comes first, such as ".c", has no extension.
  if (Dot == std::string_view::npos || Dot == 0)
    return {};
  return Name.substr(Dot + 1);
}

Language languageOfPath(std::string_view Path) {
  std::string_view Ext = extensionOf(Path);
  // Case matters for C++ (.C) and preprocessed Fortran (.F90), so the exact
  // spellings come first.
  static constexpr std::string_view CExts[] = {"c", "i"};
  static constexpr std::string_view CxxExts[] = {"cc", "cp", "cpp", "cxx", "c++", "C", "CC",
                                                 "CPP", "CXX", "ii"};
  static constexpr std::string_view FortranExts[] = {
      "f",   "for", "ftn", "f77", "f90", "f95", "f03", "f08", "F",   "FOR",
      "FTN", "F77", "F90", "F95", "F03", "F08", "fpp", "FPP", "f18", "F18"};
  // No table holds an empty string, so a path without an extension falls through to LangOther.
  auto In = [&](auto &Table) {
    return std::find(std::begin(Table), std::end(Table), Ext) != std::end(Table);
  };
  if (In(CExts))
    return LangC;
  if (In(CxxExts))
    return LangCxx;
  if (In(FortranExts))
    return LangFortran;
  return LangOther;
}

bool isPreprocessedFortran(std::string_view Path) {
  std::string_view Ext = extensionOf(Path);
  // The case of the first letter decides: "F90" is preprocessed and "f90" is not, with "fpp" as
  // the one lower-case exception.
  return languageOfPath(Path) == LangFortran && !Ext.empty() &&
         (std::isupper(static_cast<unsigned char>(Ext[0])) || Ext == "fpp");
}

bool isFixedFormFortran(std::string_view Path) {
  // Each entry is also in FortranExts, so no language check is needed here; "f90" and later
  // spellings are free form.
  static constexpr std::string_view Fixed[] = {"f", "for", "ftn", "f77", "fpp",
                                               "F", "FOR", "FTN", "F77", "FPP"};
  std::string_view Ext = extensionOf(Path);
  return std::find(std::begin(Fixed), std::end(Fixed), Ext) != std::end(Fixed);
}

} // namespace zq

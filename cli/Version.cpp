/*
 * Prints the two version texts and turns parsed options into one comma-separated line. The long
 * text is a template whose gaps printVersion fills with the parser version and a list asked of the
 * analysis library at run time. joinArguments works on the argument list alone and keeps its
 * order.
 */
#include "cli/Version.h"

#include "cli/ParsedArguments.h"
#include "support/EngineStrings.h"

#include "BuildSettings.h"
#include "zq/Debug.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/Option/Arg.h"
#include "llvm/Support/FormatVariadic.h"

using namespace llvm;
using namespace llvm::opt;

namespace talvo {

namespace {

constexpr const char *ComponentText = R"(
C/C++/Fortran source code syntactic parsing based on:
- Clang {0}.{1}
- Flang {0}.{1}
- LLVM {0}.{1}

Supported scientific libraries:
- libmath C11
- CBLAS (levels 1, 2 and 3) 3.10.0
- OpenMP 4.5
- OpenACC 2.7

Included Fortran modules:
- ISO_FORTRAN_ENV {0}.0
- {2}

Supported compilers:
- GNU (gcc, g++, gfortran)
- LLVM (clang, clang++, clang-cl, flang)
- Intel Classic (icc, icpc, ifort)
- Intel LLVM Fortran (ifx)
- Cray (craycc, craycxx, crayCC, crayftn, ftnfe)
- Nvidia (nvfortran)
- Microsoft (cl)
- AMD AOCC (clang, flang)
)";

std::string bundledLibraries() {
  std::optional<std::vector<std::string>> Entries =
      takeEngineStringList(libzq_GetBundledLibrariesNamesAndVersions());
  if (!Entries)
    return "";
  // The template supplies the "- " before the first entry and the separator the others: A and B
  // print as "- A" and "- B" on two lines.
  return join(*Entries, "\n- ");
}

} // namespace

void printVersion(raw_ostream &OS) {
  OS << "Talvo: " << TALVO_VERSION_TEXT << " (rev " << TALVO_REVISION_TEXT
     << ")\n";
  OS << formatv(ComponentText, 22, 0, bundledLibraries());
}

void printDumpVersion(raw_ostream &OS) {
  OS << TALVO_VERSION_TEXT << "-g" << TALVO_REVISION_TEXT;
}

std::string joinArguments(const ParsedArguments &Arguments) {
  const ParsedArgumentsData &Data = Arguments.data();
  SmallVector<std::string, 16> Words;
  for (const Arg *A : Data.ArgList) {
    if (A->getOption().getKind() == Option::InputClass)
      continue;
    // An option rendered as a name and a separate value adds two words, so these two are also
    // parted by a comma.
    ArgStringList Rendered;
    A->render(Data.ArgList, Rendered);
    for (const char *Word : Rendered)
      Words.emplace_back(Word);
  }
  return join(Words, ",");
}

} // namespace talvo
